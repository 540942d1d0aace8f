/*
 * Packs a block of bytes into a zlib stream and unpacks it again, throwing WireError on failure.
 * Decompress works chunk by chunk, because the unpacked size is not known beforehand and must stay
 * within the caller's limit.
 */
#include "platform/wire/Compression.h"

#include "platform/wire/WireError.h"

#include <zlib.h>

#include <algorithm>
#include <string>

namespace platform::wire {

std::vector<std::uint8_t> Compress(std::span<const std::uint8_t> data) {
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    std::vector<std::uint8_t> out(size);
    const int rc = compress2(out.data(), &size, data.data(), static_cast<uLong>(data.size()), Z_DEFAULT_COMPRESSION);
    if (rc != Z_OK) throw WireError("zlib compression failed (" + std::to_string(rc) + ")");
    // compress2 has replaced `size`, at first the room available, with the length really used.
    out.resize(size);
    return out;
}

std::vector<std::uint8_t> Decompress(std::span<const std::uint8_t> data, std::size_t maxOutput) {
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK) throw WireError("zlib could not start");
    // Frees the inflate state on every way out, including the throws below.
    struct End {
        z_stream* zs;
        ~End() { inflateEnd(zs); }
    } end{&zs};

    zs.next_in = const_cast<Bytef*>(data.data());
    zs.avail_in = static_cast<uInt>(data.size());
    std::vector<std::uint8_t> out;
    std::uint8_t chunk[16384];
    int rc = Z_OK;
    while (rc != Z_STREAM_END) {
        zs.next_out = chunk;
        zs.avail_out = sizeof chunk;
        rc = inflate(&zs, Z_NO_FLUSH);
        if (rc == Z_NEED_DICT || rc == Z_DATA_ERROR || rc == Z_MEM_ERROR || rc == Z_STREAM_ERROR)
            throw WireError(std::string("corrupt zlib stream: ") + (zs.msg ? zs.msg : "error " + std::to_string(rc)));
        const std::size_t got = sizeof chunk - zs.avail_out;
        // Tested before the chunk is appended, so `out` never exceeds maxOutput.
        if (out.size() + got > maxOutput)
            throw WireError("compressed payload inflates beyond " + std::to_string(maxOutput) + " bytes");
        if (out.capacity() < out.size() + got)  // grow geometrically, but never past the limit
            out.reserve(std::min(maxOutput, std::max(out.size() + got, out.capacity() * 2)));
        out.insert(out.end(), chunk, chunk + got);
        // No progress is possible although the stream has not ended; without this the loop would
        // spin forever.
        if (rc == Z_BUF_ERROR || (rc == Z_OK && zs.avail_in == 0 && got == 0))
            throw WireError("truncated zlib stream");
    }
    if (zs.avail_in != 0) throw WireError(std::to_string(zs.avail_in) + " stray bytes after the zlib stream");
    return out;
}

}  // namespace platform::wire
