#include "pictoraft/sharing/stream_scrambler.h"

namespace pictoraft::ftp {

namespace {

// `scrambling` picks the feedback byte: the output when scrambling, the input when
// unscrambling, so both directions advance the register alike.
std::string Run(std::string_view input, std::uint16_t key, bool scrambling) {
    std::uint16_t state = key;
    std::string output(input.size(), '\0');
    for (std::size_t i = 0; i < input.size(); ++i) {
        const auto in = static_cast<std::uint8_t>(input[i]);
        const auto out = static_cast<std::uint8_t>(in ^ (state >> 8));
        output[i] = static_cast<char>(out);
        const std::uint8_t feedback = scrambling ? out : in;
        // Unsigned 32-bit arithmetic: the product overflows int, and wraps mod 65536.
        const std::uint32_t sum = std::uint32_t{state} + feedback;
        state = static_cast<std::uint16_t>(sum * kScramblerMultiplier + kScramblerAddend);
    }
    return output;
}

} // namespace

std::string Scramble(std::string_view plain, std::uint16_t key) {
    return Run(plain, key, true);
}

std::string Unscramble(std::string_view scrambled, std::uint16_t key) {
    return Run(scrambled, key, false);
}

} // namespace pictoraft::ftp
