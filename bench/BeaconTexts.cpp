// SPDX-License-Identifier: GPL-3.0-or-later
#include "BeaconTexts.h"

#include <cstdint>
#include <string>

namespace BeaconTexts {

namespace {

// A small fixed generator, so every run and every platform builds the same texts.
class Random {
  public:
    explicit Random(std::uint64_t seed) : state_(seed) {}

    std::uint32_t Next() {
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<std::uint32_t>(state_ >> 33);
    }
    // 0 .. n-1
    std::size_t Below(std::size_t n) { return Next() % n; }
    bool Chance(int percent) { return Below(100) < static_cast<std::size_t>(percent); }

  private:
    std::uint64_t state_;
};

constexpr std::string_view Hex = "0123456789ABCDEF";
constexpr std::string_view Letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr std::string_view Calls[] = {"DL1ABC", "G4XYZ", "OK2QRP", "JA1YAA", "VK3TST", "W1AW"};

void AppendByte(std::string& line, Random& random) {
    line += Hex[random.Below(16)];
    line += Hex[random.Below(16)];
}

// "KORVANTEL S1 8A 7F B4 3C 91 ..." as the decoder copied it, sometimes lower case, sometimes
// with a character lost or misheard.
std::string BeaconLine(Random& random) {
    std::string line = random.Chance(85) ? "KORVANTEL S1" : "S1";
    const std::size_t bytes = 3 + random.Below(14);
    for (std::size_t i = 0; i < bytes; ++i) {
        line += ' ';
        AppendByte(line, random);
    }
    if (random.Chance(15)) {
        for (char& c : line)
            c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    if (random.Chance(15)) {
        const std::size_t at = random.Below(line.size());
        if (random.Chance(50))
            line.erase(at, 1);
        else
            line[at] = Letters[random.Below(Letters.size())];
    }
    return line;
}

// "CQ CQ DE DL1ABC DL1ABC K", signal reports, or the noise letters a decoder prints on static.
std::string ChatterLine(Random& random) {
    std::string line;
    switch (random.Below(3)) {
        case 0:
            line = "CQ CQ CQ DE ";
            line += Calls[random.Below(std::size(Calls))];
            line += ' ';
            line += Calls[random.Below(std::size(Calls))];
            line += " PSE K";
            break;
        case 1:
            line = Calls[random.Below(std::size(Calls))];
            line += " DE ";
            line += Calls[random.Below(std::size(Calls))];
            line += " UR RST 599 599 TNX QSO 73";
            break;
        default:
            while (line.size() < 20 + random.Below(40)) {
                const std::size_t word = 1 + random.Below(5);
                for (std::size_t i = 0; i < word; ++i)
                    line += "ETIANMSURWDKGO"[random.Below(14)];
                line += ' ';
            }
            break;
    }
    return line;
}

// Blanks and beacon words in any case, with fewer than eight other characters: the line never
// reaches eight normalised characters and never begins with the tag.
std::string BlankLine(Random& random) {
    std::string line;
    const std::size_t length = 20 + random.Below(41);
    std::size_t others = 0;
    while (line.size() < length) {
        const std::size_t pick = random.Below(6);
        if (pick < 2) {
            line += random.Chance(50) ? "KORVANTEL" : "korvantel";
        } else if (pick < 5 || others >= 7) {
            line += ' ';
        } else {
            line += "ET7X"[random.Below(4)];
            ++others;
        }
    }
    return line;
}

}  // namespace

std::string_view Name(Kind kind) {
    switch (kind) {
        case Kind::Beacon:
            return "beacon";
        case Kind::Chatter:
            return "chatter";
        case Kind::Blank:
            return "blank";
        case Kind::LfOnly:
            return "lf-only";
    }
    return "?";
}

std::u16string Make(Kind kind, std::size_t size) {
    Random random(0x5EED0000U + static_cast<std::uint64_t>(kind));
    const std::string_view lineBreak = kind == Kind::LfOnly ? "\n" : "\r\n";
    std::string text;
    text.reserve(size + 128);
    while (text.size() < size) {
        switch (kind) {
            case Kind::Beacon:
                text += random.Chance(55) ? BeaconLine(random) : ChatterLine(random);
                break;
            case Kind::Chatter:
                text += ChatterLine(random);
                break;
            case Kind::Blank:
                text += BlankLine(random);
                break;
            case Kind::LfOnly:
                // Opens with chatter, so the one line the text makes is no frame.
                text +=
                    text.empty() || random.Chance(50) ? ChatterLine(random) : BeaconLine(random);
                break;
        }
        text += lineBreak;
    }
    text.resize(size);
    return std::u16string(text.begin(), text.end());
}

}  // namespace BeaconTexts
