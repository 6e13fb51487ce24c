#include "pictoraft/picture/rgb_profile.h"

#include <array>
#include <cmath>
#include <initializer_list>

namespace pictoraft {

namespace {

using Vector = std::array<double, 3>;
using Matrix = std::array<Vector, 3>; // rows

Matrix Multiply(const Matrix& a, const Matrix& b) {
    Matrix product{};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            for (int k = 0; k < 3; ++k)
                product[r][c] += a[r][k] * b[k][c];
    return product;
}

Vector Apply(const Matrix& m, const Vector& v) {
    return {m[0][0] * v[0] + m[0][1] * v[1] + m[0][2] * v[2],
            m[1][0] * v[0] + m[1][1] * v[1] + m[1][2] * v[2],
            m[2][0] * v[0] + m[2][1] * v[1] + m[2][2] * v[2]};
}

Matrix Inverse(const Matrix& m) {
    const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                       m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                       m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    Matrix inverse;
    inverse[0] = {(m[1][1] * m[2][2] - m[1][2] * m[2][1]) / det,
                  (m[0][2] * m[2][1] - m[0][1] * m[2][2]) / det,
                  (m[0][1] * m[1][2] - m[0][2] * m[1][1]) / det};
    inverse[1] = {(m[1][2] * m[2][0] - m[1][0] * m[2][2]) / det,
                  (m[0][0] * m[2][2] - m[0][2] * m[2][0]) / det,
                  (m[0][2] * m[1][0] - m[0][0] * m[1][2]) / det};
    inverse[2] = {(m[1][0] * m[2][1] - m[1][1] * m[2][0]) / det,
                  (m[0][1] * m[2][0] - m[0][0] * m[2][1]) / det,
                  (m[0][0] * m[1][1] - m[0][1] * m[1][0]) / det};
    return inverse;
}

Vector XyzOf(double x, double y) {
    return {x / y, 1.0, (1.0 - x - y) / y};
}

// The profile connection space's white, as ICC defines it.
constexpr Vector kD50{0.9642, 1.0, 0.8249};

// Bradford's cone response matrix, for adapting colours from one white to another.
constexpr Matrix kBradford{
    {{0.8951, 0.2664, -0.1614}, {-0.7502, 1.7135, 0.0367}, {0.0389, -0.0685, 1.0296}}};

// RGB to XYZ under the source's white, then adapted to D50: each column is a colorant.
Matrix ColorantsAtD50(const Chromaticities& c) {
    const Vector red = XyzOf(c.redX, c.redY);
    const Vector green = XyzOf(c.greenX, c.greenY);
    const Vector blue = XyzOf(c.blueX, c.blueY);
    const Vector white = XyzOf(c.whiteX, c.whiteY);
    const Matrix primaries{
        {{red[0], green[0], blue[0]}, {red[1], green[1], blue[1]}, {red[2], green[2], blue[2]}}};
    // Scale the primaries so that full red + green + blue gives the white.
    const Vector scale = Apply(Inverse(primaries), white);
    Matrix toXyz{};
    for (int r = 0; r < 3; ++r)
        for (int col = 0; col < 3; ++col)
            toXyz[r][col] = primaries[r][col] * scale[col];

    const Vector source = Apply(kBradford, white);
    const Vector target = Apply(kBradford, kD50);
    const Matrix gain{{{target[0] / source[0], 0, 0},
                       {0, target[1] / source[1], 0},
                       {0, 0, target[2] / source[2]}}};
    const Matrix adapt = Multiply(Inverse(kBradford), Multiply(gain, kBradford));
    return Multiply(adapt, toXyz);
}

double Decoded(ToneCurve curve, double v) {
    switch (curve) {
    case ToneCurve::Srgb:
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    case ToneCurve::Linear:
        return v;
    case ToneCurve::Gamma22:
        return std::pow(v, 2.2);
    case ToneCurve::Gamma28:
        return std::pow(v, 2.8);
    }
    return v;
}

class Writer {
public:
    void u8(std::uint8_t v) { bytes.push_back(v); }
    void u16(std::uint32_t v) {
        u8(static_cast<std::uint8_t>(v >> 8));
        u8(static_cast<std::uint8_t>(v));
    }
    void u32(std::uint32_t v) {
        u16(v >> 16);
        u16(v & 0xFFFF);
    }
    void text(const char* four) {
        for (int i = 0; i < 4; ++i)
            u8(static_cast<std::uint8_t>(four[i]));
    }
    void s15Fixed16(double v) {
        u32(static_cast<std::uint32_t>(static_cast<std::int32_t>(std::lround(v * 65536.0))));
    }
    void xyz(const Vector& v) {
        text("XYZ ");
        u32(0);
        for (double component : v)
            s15Fixed16(component);
    }
    void align() {
        while (bytes.size() % 4 != 0)
            u8(0);
    }
    std::vector<std::uint8_t> bytes;
};

// textDescriptionType: ASCII, then empty Unicode and ScriptCode parts.
void Description(Writer& out, const std::string& text) {
    out.text("desc");
    out.u32(0);
    out.u32(static_cast<std::uint32_t>(text.size() + 1));
    for (char c : text)
        out.u8(static_cast<std::uint8_t>(c));
    out.u8(0);
    out.u32(0); // Unicode language
    out.u32(0); // Unicode count
    out.u16(0); // ScriptCode code
    out.u8(0);  // ScriptCode count
    for (int i = 0; i < 67; ++i)
        out.u8(0);
}

void Curve(Writer& out, ToneCurve curve) {
    constexpr int kEntries = 1024;
    out.text("curv");
    out.u32(0);
    out.u32(kEntries);
    for (int i = 0; i < kEntries; ++i) {
        const double value = Decoded(curve, i / double(kEntries - 1));
        out.u16(static_cast<std::uint32_t>(std::lround(value * 65535.0)));
    }
}

} // namespace

std::vector<std::uint8_t> MakeRgbProfile(const Chromaticities& colours, ToneCurve curve,
                                         const std::string& description) {
    const Matrix colorants = ColorantsAtD50(colours);
    const Vector white = XyzOf(colours.whiteX, colours.whiteY);

    // The tag data first, each element starting on a four-byte boundary; the three tone
    // curves share one element.
    struct Element {
        const char* signature;
        std::size_t offset;
        std::size_t size;
    };
    std::vector<Element> tags;
    Writer data;
    auto add = [&](std::initializer_list<const char*> signatures, auto&& write) {
        data.align();
        const std::size_t start = data.bytes.size();
        write(data);
        for (const char* signature : signatures)
            tags.push_back({signature, start, data.bytes.size() - start});
    };
    add({"desc"}, [&](Writer& out) { Description(out, description); });
    add({"cprt"}, [&](Writer& out) {
        out.text("text");
        out.u32(0);
        for (char c : std::string("No copyright, use freely"))
            out.u8(static_cast<std::uint8_t>(c));
        out.u8(0);
    });
    // Version 2 convention: the media white is the display's own white, not adapted.
    add({"wtpt"}, [&](Writer& out) { out.xyz(white); });
    add({"rXYZ"}, [&](Writer& out) {
        out.xyz({colorants[0][0], colorants[1][0], colorants[2][0]});
    });
    add({"gXYZ"}, [&](Writer& out) {
        out.xyz({colorants[0][1], colorants[1][1], colorants[2][1]});
    });
    add({"bXYZ"}, [&](Writer& out) {
        out.xyz({colorants[0][2], colorants[1][2], colorants[2][2]});
    });
    add({"rTRC", "gTRC", "bTRC"}, [&](Writer& out) { Curve(out, curve); });
    data.align();

    const std::size_t headerSize = 128;
    const std::size_t tableSize = 4 + 12 * tags.size();
    const std::size_t total = headerSize + tableSize + data.bytes.size();

    Writer out;
    out.u32(static_cast<std::uint32_t>(total));
    out.u32(0);          // preferred CMM: none
    out.u32(0x02100000); // version 2.1
    out.text("mntr");
    out.text("RGB ");
    out.text("XYZ ");
    for (int i = 0; i < 6; ++i)
        out.u16(0); // date and time: not stated
    out.text("acsp");
    for (int i = 0; i < 5; ++i)
        out.u32(0); // platform, flags, manufacturer, model, attributes (first half)
    out.u32(0);     // attributes (second half)
    out.u32(0);     // rendering intent: perceptual
    for (double component : kD50)
        out.s15Fixed16(component);
    out.u32(0); // creator
    while (out.bytes.size() < headerSize)
        out.u8(0);

    out.u32(static_cast<std::uint32_t>(tags.size()));
    for (const auto& tag : tags) {
        out.text(tag.signature);
        out.u32(static_cast<std::uint32_t>(headerSize + tableSize + tag.offset));
        out.u32(static_cast<std::uint32_t>(tag.size));
    }
    out.bytes.insert(out.bytes.end(), data.bytes.begin(), data.bytes.end());
    return out.bytes;
}

} // namespace pictoraft
