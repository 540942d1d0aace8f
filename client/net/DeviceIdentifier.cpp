/*
 * Gives the installed provider's identifier, or else the SHA-1 of the machine identity as 40
 * hexadecimal digits.
 */
#include "client/net/DeviceIdentifier.h"

#include <openssl/sha.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>

#include <unistd.h>

namespace finshot {

std::function<std::string()> DeviceIdentifier::provider;

namespace {

// The first file with content wins, then the host name, then a fixed word, so the result is never
// without a fallback.
std::string MachineIdentity() {
    for (const char* path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        if (in && !text.str().empty()) return text.str();
    }
    // The array starts zeroed and its last byte is withheld from the call, so the name is
    // terminated even at full length.
    std::array<char, 256> host{};
    if (gethostname(host.data(), host.size() - 1) == 0) return host.data();
    return "finshot";
}

}  // namespace

std::string DeviceIdentifier::Get() {
    if (provider) return provider();
    // Hashed, so the raw machine id never leaves the device.
    const std::string identity = MachineIdentity();
    std::array<unsigned char, SHA_DIGEST_LENGTH> digest{};
    SHA1(reinterpret_cast<const unsigned char*>(identity.data()), identity.size(), digest.data());
    std::string hex;
    // Two digits and the terminator; a byte of 10 becomes "0a".
    char byte[3];
    for (unsigned char b : digest) {
        std::snprintf(byte, sizeof byte, "%02x", b);
        hex += byte;
    }
    return hex;
}

}  // namespace finshot
