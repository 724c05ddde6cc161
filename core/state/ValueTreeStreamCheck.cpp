/*
 * Walks a block of bytes as a JUCE value-tree stream and tells whether its structure is well
 * formed and within the given limits, without building a tree. A cursor moves forward through
 * names, counts and values, recursing for child trees and arrays, and the first failure ends the
 * check. Lengths are compared with the bytes left before anything is read. The tree count is
 * shared by the whole walk, while the other limits apply to one tree, string, array or nesting
 * path.
 */
#include "ValueTreeStreamCheck.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cstdint>
#include <limits>

namespace norvek::detail
{

namespace
{
    // The type markers of juce::var's stream format.
    enum Marker : std::uint8_t
    {
        // These numbers are part of the stored format and must not be renumbered.
        markerInt = 1,
        markerBoolTrue = 2,
        markerBoolFalse = 3,
        markerDouble = 4,
        markerString = 5,
        markerInt64 = 6,
        markerArray = 7,
        markerBinary = 8,
        markerUndefined = 9
    };

    class Checker
    {
    public:
        Checker (const std::uint8_t* start, std::size_t size, const ValueTreeStreamLimits& streamLimits, int& treeCount)
            : next (start), left (size), limits (streamLimits), trees (treeCount)
        {
        }

        bool tree (int depth)
        {
            // The root has depth 0, so a maxDepth of 2 allows three levels. maxChildren bounds one
            // tree's children; the running count bounds the total, however they are spread.
            if (depth > limits.maxDepth || ++trees > limits.maxTrees)
                return false;

            int properties = 0;
            if (! name() || ! count (properties) || properties > limits.maxProperties)
                return false;

            for (int i = 0; i < properties; ++i)
                if (! name() || ! value (depth))
                    return false;

            int children = 0;
            if (! count (children) || children > limits.maxChildren)
                return false;

            for (int i = 0; i < children; ++i)
                if (! tree (depth + 1))
                    return false;

            return true;
        }

        std::size_t remaining() const noexcept { return left; }

    private:
        bool skip (std::size_t n) noexcept
        {
            // Comparing before moving keeps next inside the block and stops the unsigned left from
            // wrapping round.
            if (n > left)
                return false;
            next += n;
            left -= n;
            return true;
        }

        // OutputStream::writeCompressedInt: a length byte (high bit = negative)
        // and up to four little-endian bytes. Only counts from 0 to INT_MAX pass.
        bool count (int& result) noexcept
        {
            if (left < 1)
                return false;

            const auto lengthByte = *next;
            skip (1);

            if ((lengthByte & 0x80) != 0)
                return false;

            // A length byte of 0 stands for the value 0 with no bytes after it. The bytes 02 2C 01
            // give n = 2 and 0x2C + 0x01 * 256 = 300.
            const auto n = (std::size_t) lengthByte;
            if (n > 4 || n > left)
                return false;

            std::uint32_t v = 0;
            for (std::size_t i = 0; i < n; ++i)
                v |= (std::uint32_t) next[i] << (8 * i);
            skip (n);

            if (v > (std::uint32_t) std::numeric_limits<int>::max())
                return false;

            result = (int) v;
            return true;
        }

        // A zero-terminated, non-empty UTF-8 name (a tree type or property name).
        bool name() noexcept
        {
            // The extra byte leaves room for the terminator. With maxStringBytes 4, "gain" ends at
            // length 4 under a limit of 5 and passes; "gains" reaches 5 and is refused, as is a
            // name whose zero is missing from the remaining bytes.
            const auto limit = std::min (left, limits.maxStringBytes + 1);
            std::size_t length = 0;
            while (length < limit && next[length] != 0)
                ++length;

            if (length == 0 || length == limit || ! validText (length))
                return false;

            return skip (length + 1);
        }

        bool validText (std::size_t length) const noexcept
        {
            return juce::CharPointer_UTF8::isValidString (reinterpret_cast<const char*> (next), (int) length);
        }

        // var::writeToStream: a byte count, then a marker and the payload.
        bool value (int depth)
        {
            int bytes = 0;
            if (! count (bytes))
                return false;

            if (bytes == 0) // a void value
                return true;

            // The count includes the marker, so an int has 5 bytes and a double 9. Once this
            // passes, the marker can be read and the payload is known to fit in what is left.
            if ((std::size_t) bytes > left)
                return false;

            const auto marker = *next;
            skip (1);
            const auto payload = (std::size_t) bytes - 1;

            switch (marker)
            {
                case markerInt:
                    return payload == 4 && skip (4);

                case markerInt64:
                case markerDouble:
                    return payload == 8 && skip (8);

                case markerBoolTrue:
                case markerBoolFalse:
                case markerUndefined:
                    return payload == 0;

                case markerString:
                    // The text is checked before skip, because validText reads from the current
                    // position.
                    return payload <= limits.maxStringBytes && validText (payload) && skip (payload);

                case markerBinary:
                    return payload <= limits.maxStringBytes && skip (payload);

                case markerArray:
                    // Arrays share the depth limit with trees: one in a property of the root has
                    // depth 1, and an array inside it depth 2.
                    return array (payload, depth + 1);

                default:
                    return false;
            }
        }

        // The reader takes the item count and items from the stream itself, not
        // from the byte count: they must fill the byte count exactly.
        bool array (std::size_t payload, int depth)
        {
            if (depth > limits.maxDepth || payload > left)
                return false;

            // A separate cursor confines the items to this payload. An array holding one true
            // value has the payload 01 01 01 01 02: item count 1, item size 1, marker 2. All five
            // bytes are used, so the outer cursor may skip them.
            Checker items (next, payload, limits, trees);

            int n = 0;
            if (! items.count (n) || n > limits.maxArrayItems)
                return false;

            for (int i = 0; i < n; ++i)
                if (! items.value (depth))
                    return false;

            return items.remaining() == 0 && skip (payload);
        }

        const std::uint8_t* next;
        std::size_t left;
        const ValueTreeStreamLimits& limits;
        int& trees;
    };
} // namespace

bool isBoundedValueTreeStream (const void* data, std::size_t size, const ValueTreeStreamLimits& limits)
{
    // Refused before the first byte is read, so the walk starts with at least one byte.
    if (data == nullptr || size == 0 || size > limits.maxBytes)
        return false;

    // Starts at zero for each call, so one stream's trees do not count against the next.
    int trees = 0;
    Checker checker (static_cast<const std::uint8_t*> (data), size, limits, trees);
    return checker.tree (0);
}

} // namespace norvek::detail
