// Acceptance tests of vx-pitch-trace: the tool is run as a user runs it, on
// WAV tones written by vx-make-tone, and its printed output is checked.

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

struct ToolRun
{
    int exitCode = -1;
    std::string out, err;
};

using Rows = std::vector<std::vector<double>>;

std::string quoted (const std::string& s) { return "'" + s + "'"; }

std::string slurp (const fs::path& p)
{
    std::ifstream in (p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

double centsBetween (double f, double ref) { return 1200.0 * std::log2 (f / ref); }

class PitchTraceTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        dir = fs::temp_directory_path() / ("vx-pitch-trace-test-" + std::to_string ((long) ::getpid()));
        fs::create_directories (dir);
    }

    static void TearDownTestSuite()
    {
        std::error_code ec;
        fs::remove_all (dir, ec);
    }

    static fs::path file (const std::string& name) { return dir / name; }

    // Runs a command line with stdout and stderr captured separately.
    static ToolRun shell (const std::string& commandLine)
    {
        const auto outFile = file ("stdout.txt"), errFile = file ("stderr.txt");
        const std::string full = commandLine + " >" + quoted (outFile.string()) + " 2>" + quoted (errFile.string());
        const int status = std::system (full.c_str());

        ToolRun r;
        r.exitCode = WIFEXITED (status) ? WEXITSTATUS (status) : -1;
        r.out = slurp (outFile);
        r.err = slurp (errFile);
        return r;
    }

    static ToolRun trace (const std::string& args) { return shell (quoted (VX_PITCH_TRACE) + " " + args); }

    // Writes a tone and returns its path; segments are "HZ:SECONDS:DBFS".
    static std::string tone (const std::string& name, const std::string& options, const std::string& segments)
    {
        const auto path = file (name).string();
        const auto r = shell (quoted (VX_MAKE_TONE) + " " + options + " " + quoted (path) + " " + segments);
        EXPECT_EQ (r.exitCode, 0) << r.err;
        return path;
    }

    // Checks the header and parses every further line into numbers.
    static Rows parse (const std::string& out, const std::string& header)
    {
        std::istringstream in (out);
        std::string line;
        Rows rows;

        if (! std::getline (in, line))
        {
            ADD_FAILURE() << "no output";
            return rows;
        }
        EXPECT_EQ (line, header);

        while (std::getline (in, line))
        {
            std::vector<double> row;
            std::istringstream fields (line);
            std::string field;
            while (std::getline (fields, field, ','))
                row.push_back (std::stod (field));
            EXPECT_EQ (row.size(), (size_t) 4 - (header == windowsHeader ? 1 : 0)) << line;
            rows.push_back (row);
        }
        return rows;
    }

    static Rows windows (const std::string& args)
    {
        const auto r = trace ("--windows " + args);
        EXPECT_EQ (r.exitCode, 0) << r.err;
        return parse (r.out, windowsHeader);
    }

    static Rows readings (const std::string& args)
    {
        const auto r = trace (args);
        EXPECT_EQ (r.exitCode, 0) << r.err;
        return parse (r.out, readingsHeader);
    }

    static inline const std::string windowsHeader = "time_s,estimate_hz,clarity";
    static inline const std::string readingsHeader = "time_s,frequency_hz,midi_note,cents";
    static inline fs::path dir;
};

//==============================================================================
struct SineCase
{
    const char* name;
    double rate;
    int channels;
};

void PrintTo (const SineCase& c, std::ostream* os) { *os << c.name; }

class SineWindows : public PitchTraceTest, public ::testing::WithParamInterface<SineCase>
{
};

TEST_P (SineWindows, FirstWindowAfterTheRingFillsThenOnePerHopAllWithinFiveHundredthsOfACent)
{
    const auto& c = GetParam();
    const auto path = tone (std::string (c.name) + ".wav",
                            "--rate " + std::to_string ((int) c.rate) + " --channels " + std::to_string (c.channels),
                            "440:1:-20");
    const auto rows = windows (quoted (path));

    // Windows fall at 4096, 5120, ... samples, up to the file's end.
    const auto length = (long) std::llround (c.rate);
    const auto expected = (size_t) ((length - 4096) / 1024 + 1);
    ASSERT_EQ (rows.size(), expected);

    for (size_t i = 0; i < rows.size(); ++i)
    {
        SCOPED_TRACE ("window " + std::to_string (i));
        EXPECT_NEAR (rows[i][0], (4096.0 + 1024.0 * (double) i) / c.rate, 1.0e-6);
        EXPECT_LE (std::abs (centsBetween (rows[i][1], 440.0)), 0.05) << rows[i][1];
        EXPECT_GT (rows[i][2], 0.99);
    }

    // The published reading settles on A4 too.
    const auto shown = readings (quoted (path));
    ASSERT_FALSE (shown.empty());
    EXPECT_EQ (shown.back()[2], 69.0);
    EXPECT_LE (std::abs (shown.back()[3]), 0.05);
}

INSTANTIATE_TEST_SUITE_P (Formats, SineWindows,
                          ::testing::Values (SineCase { "mono48k", 48000.0, 1 },
                                             SineCase { "stereo48k", 48000.0, 2 },
                                             SineCase { "mono44k1", 44100.0, 1 }),
                          [] (const auto& tp) { return std::string (tp.param.name); });

TEST_F (PitchTraceTest, SineBelowTheGateGivesNoWindows)
{
    const auto path = tone ("quiet.wav", "", "440:1:-80");
    const auto r = trace ("--windows " + quoted (path));
    EXPECT_EQ (r.exitCode, 0) << r.err;
    EXPECT_EQ (r.out, windowsHeader + "\n");
}

//==============================================================================
struct OffsetCase
{
    const char* name;
    int rate;
    const char* segments; // for vx-make-tone, with a DC offset
    int note;             // the note every reading shows, -1 for none
};

void PrintTo (const OffsetCase& c, std::ostream* os) { *os << c.name; }

class OffsetInput : public PitchTraceTest, public ::testing::WithParamInterface<OffsetCase>
{
};

TEST_P (OffsetInput, ShowsOnlyThePlayedNote)
{
    const auto& c = GetParam();
    const auto path = tone (std::string (c.name) + ".wav", "--rate " + std::to_string (c.rate), c.segments);
    const auto rows = readings (quoted (path));
    ASSERT_FALSE (rows.empty());

    for (const auto& row : rows)
    {
        if (row[2] >= 0.0)
        {
            ASSERT_EQ (row[2], (double) c.note) << "at " << row[0] << " s: " << row[1] << " Hz";
        }
    }

    if (c.note >= 0)
    {
        EXPECT_EQ (rows.back()[2], (double) c.note);
        EXPECT_LE (std::abs (rows.back()[3]), 0.01);
    }
}

// A DC offset of 0.01 alone, and an A4 at 0.03 (-30.46 dBFS) over an offset
// of 0.03.
INSTANTIATE_TEST_SUITE_P (Offsets, OffsetInput,
                          ::testing::Values (OffsetCase { "dcAlone48k", 48000, "0:1:0:0.01", -1 },
                                             OffsetCase { "dcAlone96k", 96000, "0:1:0:0.01", -1 },
                                             OffsetCase { "dcAlone192k", 192000, "0:1:0:0.01", -1 },
                                             OffsetCase { "a4OverDc96k", 96000, "440:1:-30.4576:0.03", 69 }),
                          [] (const auto& tp) { return std::string (tp.param.name); });

//==============================================================================
TEST_F (PitchTraceTest, StepFromA4ToBFlat4ThenSilence)
{
    const auto path = tone ("step.wav", "", "440:1:-20 466.16:1:-20 0:1:0");
    const auto rows = readings (quoted (path));
    ASSERT_EQ (rows.size(), (size_t) std::ceil (3.0 * 48000.0 / 512.0));

    const double hop = 1024.0 / 48000.0;
    // Windows fall at 4096 + k * 1024 samples: k = 43 is the first after the
    // step at 48000, k = 47 the fifth.
    const double fifthWindowAfterStep = (4096.0 + 1024.0 * 47.0) / 48000.0;
    const double firstReading = 0.2; // the ring fills, then five windows confirm the note
    const double stop = 2.0, hold = 0.7;
    // The gate keeps the block peak for six 5 ms slots and closes from the next
    // block on, so the held note's 0.7 s of gated input start that much later.
    const double gateRelease = 0.030 + 512.0 / 48000.0;

    bool seen69 = false, seen70 = false;
    double firstOff = -1.0;

    for (const auto& row : rows)
    {
        const double t = row[0];
        const int note = (int) row[2];
        SCOPED_TRACE ("t = " + std::to_string (t));

        if (firstOff >= 0.0)
        {
            EXPECT_EQ (note, -1);
            EXPECT_EQ (row[1], 0.0);
            continue;
        }

        if (note == -1)
        {
            EXPECT_TRUE (t < firstReading || t >= stop + hold) << "no note shown";
            if (t >= stop)
            {
                firstOff = t;
                EXPECT_EQ (row[1], 0.0);
                EXPECT_EQ (row[3], 0.0);
            }
            continue;
        }

        // Windows that straddle the step give estimates between the two
        // pitches, each less than the jump limit from the last, so the note
        // may follow them before the new pitch fills a whole window.
        if (t <= 1.0)
            EXPECT_EQ (note, 69);
        else if (t >= fifthWindowAfterStep)
            EXPECT_EQ (note, 70);
        else
            EXPECT_TRUE (note == 69 || note == 70) << note;

        if (note == 70)
            seen70 = true;
        else
            EXPECT_FALSE (seen70) << "the note went back to 69";
        seen69 = seen69 || note == 69;
    }

    EXPECT_TRUE (seen69 && seen70);
    ASSERT_GE (firstOff, 0.0) << "the note never went off";
    EXPECT_LE (firstOff - stop, hold + hop + gateRelease);
}

TEST_F (PitchTraceTest, JumpBeyondTheLimitIsShownOnTheFifthWindowOfItsCandidate)
{
    const auto path = tone ("jump.wav", "", "440:1:-20 523.25:0.5:-20");
    const auto found = windows (quoted (path));
    const auto rows = readings (quoted (path));

    // The first window after the step whose estimate lies beyond the jump
    // limit starts the candidate; four more windows confirm it.
    double start = -1.0;
    for (const auto& w : found)
    {
        if (w[0] > 1.0 && w[1] > 0.0 && std::abs (centsBetween (w[1], 440.0)) > 50.0)
        {
            start = w[0];
            break;
        }
    }
    ASSERT_GT (start, 0.0);
    const double confirmed = start + 4.0 * 1024.0 / 48000.0;

    bool sawOld = false, sawNew = false;
    for (const auto& row : rows)
    {
        if (row[0] <= 1.0 || row[0] > 1.5)
            continue;
        SCOPED_TRACE ("t = " + std::to_string (row[0]));
        if (row[0] < confirmed - 1.0e-6)
        {
            EXPECT_EQ (row[2], 69.0);
            sawOld = true;
        }
        else
        {
            EXPECT_EQ (row[2], 72.0);
            EXPECT_LE (std::abs (row[3]), 0.05);
            sawNew = true;
        }
    }
    EXPECT_TRUE (sawOld && sawNew);
}

TEST_F (PitchTraceTest, TrackerModeReadsTwoHundredTwentyHertz)
{
    const auto path = tone ("a3.wav", "", "220:1.5:-20");
    const auto rows = readings ("--mode 1 " + quoted (path));
    ASSERT_FALSE (rows.empty());

    int shown = 0;
    for (const auto& row : rows)
    {
        if (row[2] < 0.0)
        {
            EXPECT_EQ (shown, 0) << "the reading dropped out at " << row[0];
            continue;
        }
        ++shown;
        EXPECT_NEAR (row[1], 220.0, 0.5) << "at " << row[0];
        EXPECT_EQ (row[2], 57.0);
    }

    // Shown from well before the end of the tone on.
    EXPECT_GT (shown, (int) rows.size() / 2);
}

//==============================================================================
struct BadFile
{
    const char* name;
    void (*make) (const fs::path&);
};

void PrintTo (const BadFile& c, std::ostream* os) { *os << c.name; }

class BadInput : public PitchTraceTest, public ::testing::WithParamInterface<BadFile>
{
};

TEST_P (BadInput, NamesTheFileOnStderrAndExitsWithTwo)
{
    const auto& c = GetParam();
    const auto path = file (std::string (c.name) + ".wav");
    c.make (path);

    for (const std::string mode : { "", "--windows " })
    {
        SCOPED_TRACE (mode);
        const auto r = trace (mode + quoted (path.string()));
        EXPECT_EQ (r.exitCode, 2);
        EXPECT_EQ (r.out, "");
        EXPECT_NE (r.err.find (path.string()), std::string::npos) << r.err;
    }
}

INSTANTIATE_TEST_SUITE_P (
    Files, BadInput,
    ::testing::Values (
        BadFile { "missing", [] (const fs::path&) {} },
        BadFile { "directory", [] (const fs::path& p) { fs::create_directories (p); } },
        BadFile { "empty", [] (const fs::path& p) { std::ofstream (p, std::ios::binary); } },
        BadFile { "text", [] (const fs::path& p) { std::ofstream (p, std::ios::binary) << "not a sound\n"; } },
        // Opens, but every read fails: the reading process's own memory at address 0.
        BadFile { "readFails", [] (const fs::path& p) { fs::create_symlink ("/proc/self/mem", p); } },
        BadFile { "cutHeader",
                  [] (const fs::path& p)
                  {
                      // The first bytes of a WAV header, cut before its format chunk ends.
                      std::ofstream (p, std::ios::binary).write ("RIFF\x24\x00\x00\x00WAVEfmt \x10\x00\x00\x00\x01\x00", 22);
                  } }),
    [] (const auto& tp) { return std::string (tp.param.name); });

TEST_F (PitchTraceTest, FileThatCannotBeOpenedNamesItAndExitsWithTwo)
{
    // A socket in the file system: it exists, yet nobody, root included, can
    // open it for reading.
    const auto path = file ("socket.wav").string();
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    ASSERT_LT (path.size(), sizeof (address.sun_path));
    std::memcpy (address.sun_path, path.c_str(), path.size() + 1);

    const int socket = ::socket (AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE (socket, 0);
    ASSERT_EQ (::bind (socket, reinterpret_cast<const sockaddr*> (&address), sizeof (address)), 0);

    const auto r = trace (quoted (path));
    ::close (socket);

    EXPECT_EQ (r.exitCode, 2);
    EXPECT_EQ (r.out, "");
    EXPECT_NE (r.err.find (path), std::string::npos) << r.err;
}
} // namespace
