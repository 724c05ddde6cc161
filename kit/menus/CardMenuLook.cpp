#include "CardMenuLook.h"

#include <vector>

namespace norvek
{

namespace
{
bool usesLook (juce::Component& c, const juce::LookAndFeel* look)
{
    if (&c.getLookAndFeel() == look)
        return true;

    for (auto* child : c.getChildren())
        if (usesLook (*child, look))
            return true;

    return false;
}

// Whether any window on the desktop (menu windows are among them; embedded
// menus are children of some window) draws with the look.
bool inUse (const juce::LookAndFeel* look)
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* c = desktop.getComponent (i))
            if (usesLook (*c, look))
                return true;

    return false;
}

// Looks replaced while a menu still drew with them, deleted once free.
class RetiredLooks : private juce::Timer
{
public:
    ~RetiredLooks() override { stopTimer(); }

    void add (std::unique_ptr<LookAndFeel> look)
    {
        looks.push_back (std::move (look));
        if (! isTimerRunning())
            startTimer (250);
    }

    void sweep()
    {
        for (auto it = looks.begin(); it != looks.end();)
            it = inUse (it->get()) ? std::next (it) : looks.erase (it);

        if (looks.empty())
            stopTimer();
    }

    int size() const noexcept { return (int) looks.size(); }

private:
    void timerCallback() override { sweep(); }

    std::vector<std::unique_ptr<LookAndFeel>> looks;
};

RetiredLooks& retired()
{
    static RetiredLooks instance;
    return instance;
}

void retire (std::unique_ptr<LookAndFeel> look)
{
    if (look == nullptr)
        return;

    if (inUse (look.get()))
        retired().add (std::move (look));
}
} // namespace

CardMenuLook::~CardMenuLook()
{
    retire (std::move (look));
}

LookAndFeel& CardMenuLook::at (const juce::Component& owner, const juce::Font& cardFont)
{
    const auto s = cardFont.getHeight() / 20.0f;

    if (look == nullptr || std::abs (look->scale - s) > 0.001f)
    {
        auto previous = std::move (look);
        look = std::make_unique<LookAndFeel> (s);
        // A menu opened with the previous look may still be on screen.
        retire (std::move (previous));
    }

    if (auto* ownerLook = dynamic_cast<LookAndFeel*> (&owner.getLookAndFeel()))
    {
        look->theme = ownerLook->theme;
        look->apply();
    }

    return *look;
}

int CardMenuLook::retiredLooksAlive()
{
    return retired().size();
}

void CardMenuLook::sweepRetiredLooks()
{
    retired().sweep();
}

} // namespace norvek
