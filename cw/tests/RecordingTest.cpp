// SPDX-License-Identifier: GPL-3.0-or-later
//
// Recordings through libsndfile: the committed short recordings decode to the text keyed, every
// format and sample type an operator's recorder writes gives the same lines, and a file that
// is no usable recording gets a clear error.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>

#include "AudioFile.h"
#include "KeyedAudio.h"

namespace cw {
namespace {

using testing::ReadAsPasteBox;
using testing::ShortPass;
using testing::Texts;

struct RecordingCase {
    const char* file;
    std::vector<std::string> lines;
};

class CommittedRecording : public ::testing::TestWithParam<RecordingCase> {};

TEST_P(CommittedRecording, DecodesToTheTextKeyed) {
    const RecordingDecode decode =
        DecodeRecording(std::string(CW_TEST_DATA) + "/" + GetParam().file);
    EXPECT_EQ(Texts(decode.lines), GetParam().lines);
    for (const DecodedLine& line : decode.lines)
        EXPECT_EQ(ReadAsPasteBox(line.text).frame, line.text.starts_with("KORVANTEL S1"))
            << line.text;
}

// Made with korvantel-cw-keyer (the settings are in each file's .txt beside it):
//   pass-8k.ogg seed=21 rate=8000 snr=0 tone=650 frames=1 chatter=1 minwpm=22 maxwpm=25
//       mingap=1.5 maxgap=1.5
//   frame-11k.flac seed=22 rate=11025 snr=none tone=820 frames=1 chatter=0 jitter=0.05
//       minwpm=25 maxwpm=25 mingap=1 maxgap=1
INSTANTIATE_TEST_SUITE_P(
    Files, CommittedRecording,
    ::testing::Values(RecordingCase{"pass-8k.ogg",
                                    {"KORVANTEL S2 09 B8 AE", "KORVANTEL S1 4A CC 0C"}},
                      RecordingCase{"frame-11k.flac", {"KORVANTEL S1 7B B3 35"}}));

// A frame keyed where a digit is easily read as another: every digit shown is the one keyed or
// '?', never another, and at least `read` of them are shown.
struct HardFrame {
    const char* file;
    const char* sent;
    int read;
    friend void PrintTo(const HardFrame& frame, std::ostream* out) { *out << frame.file; }
};

class HardRecording : public ::testing::TestWithParam<HardFrame> {};

TEST_P(HardRecording, NeverReadsADigitAsAnother) {
    const RecordingDecode decode =
        DecodeRecording(std::string(CW_TEST_DATA) + "/" + GetParam().file);
    const std::string sent = GetParam().sent;
    int frames = 0;
    for (const DecodedLine& line : decode.lines) {
        if (!ReadAsPasteBox(line.text).frame)
            continue;
        ++frames;
        ASSERT_EQ(line.text.size(), sent.size()) << line.text;
        for (std::size_t i = 0; i < sent.size(); ++i)
            EXPECT_TRUE(line.text[i] == sent[i] || line.text[i] == '?') << line.text;
        const std::string digits = line.text.substr(std::string("KORVANTEL S1").size());
        const auto shown = std::count_if(digits.begin(), digits.end(),
                                         [](char c) { return c != ' ' && c != '?'; });
        EXPECT_GE(shown, GetParam().read) << line.text;
    }
    EXPECT_EQ(frames, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Files, HardRecording,
    ::testing::Values(
        // Fourteen seconds of a pass keyed with jitter, fading and drift (korvantel-cw-keyer
        // seed=1104 rate=11025 tone=752 snr=2 jitter=0.1 drift=8 fade=10 fadehz=0.3, from 350 s
        // on, resampled to 8 kHz). The frame's first digit is five dashes, the first two keyed
        // short; with each element where the fixed keying of a character puts it, a dot and four
        // dashes fit it better, and it was read for sure as "1".
        HardFrame{"jittered-frame-8k.ogg", "KORVANTEL S1 00 F3 11", 3},
        // Sixteen seconds of a pass keyed with deep, fast fading (seed=71 rate=11025 tone=671
        // snr=2 fade=15 fadehz=0.5 jitter=0.05 drift=4, from 222 s on). The rows' level,
        // smoothed over a second, cannot follow a fade of 15 dB at 0.5 Hz: the first dash of the
        // "2", weak where the level was expected high, was read for sure as a dot ("33").
        HardFrame{"fast-fading-frame-11k.ogg", "KORVANTEL S1 94 23 01", 3},
        // Sixteen and a half seconds of a pass keyed by ebook2cw, evenly, under fading of 10 dB
        // at 0.3 Hz (bench/cw/ebook2cw-pass.py OUT -4 1 fade, from 103 s on, resampled to
        // 8 kHz). Its digits read at exactly the level the rows expect, the swing of that level
        // left unchecked, showed the 8 of "8C" as a 7.
        HardFrame{"faded-frame-8k.ogg", "KORVANTEL S1 A4 8C 15", 4},
        // Sixteen seconds of a pass keyed with jitter under a steady tone at -8 dB
        // (korvantel-cw-keyer seed=1201 rate=8000 tone=656 snr=-8 jitter=0.1, from 203.6 s on).
        // The first byte, ".---- -----", has nine dashes whose errors add up along each
        // character; with each element held near where the fixed keying puts it, neither digit
        // was sure enough to show.
        HardFrame{"jittered-steady-frame-8k.ogg", "KORVANTEL S1 10 58 A3", 6}));

// A scratch folder of the test's own, removed after it.
class ScratchFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() /
                  ("cw-test-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }
    std::string Path(const std::string& name) const { return (folder_ / name).string(); }

    void WriteBytes(const std::string& path, const std::string& bytes) const {
        std::ofstream(path, std::ios::binary) << bytes;
    }

  private:
    std::filesystem::path folder_;
};

struct FormatCase {
    const char* name;
    int format;
    int channels;
    int sampleRate;
};

class Formats : public ScratchFolder, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(Formats, GiveTheLinesKeyed) {
    const FormatCase& c = GetParam();
    const std::vector<std::string> sent{"KORVANTEL S1 3C 9D E2", "TEST 599"};
    const keyer::Settings settings = ShortPass(c.sampleRate, 0.0);
    const keyer::Recording recording = keyer::Key(sent, settings);
    // Other channels carry the same signal, half as loud, so the mix keeps it.
    std::vector<float> interleaved;
    for (const float s : recording.samples)
        for (int ch = 0; ch < c.channels; ++ch)
            interleaved.push_back(ch == 0 ? s : 0.5F * s);
    SF_INFO info{};
    info.samplerate = c.sampleRate;
    info.channels = c.channels;
    info.format = c.format;
    const std::string path = Path(std::string("pass.") + c.name);
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
    sf_writef_float(file, interleaved.data(), static_cast<sf_count_t>(recording.samples.size()));
    sf_close(file);

    const RecordingDecode decode = DecodeRecording(path);
    EXPECT_EQ(decode.sampleRate, c.sampleRate);
    EXPECT_EQ(decode.channels, c.channels);
    EXPECT_NEAR(decode.seconds, static_cast<double>(recording.samples.size()) / c.sampleRate, 1e-6);
    EXPECT_EQ(Texts(decode.lines), sent);
}

INSTANTIATE_TEST_SUITE_P(
    Recordings, Formats,
    ::testing::Values(FormatCase{"wav16", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 8000},
                      FormatCase{"wav24", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 1, 11025},
                      FormatCase{"wavfloat", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 1, 48000},
                      FormatCase{"wav8", SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 1, 8000},
                      FormatCase{"stereo", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 22050},
                      FormatCase{"flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 1, 16000},
                      FormatCase{"ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 2, 22050}),
    [](const auto& test) { return std::string(test.param.name); });

using BadRecordings = ScratchFolder;

TEST_F(BadRecordings, GetAClearErrorAndNothingElse) {
    // A valid short WAV to cut and bend.
    const keyer::Recording recording = keyer::Key({"E"}, ShortPass(8000, 0.0));
    SF_INFO info{};
    info.samplerate = 8000;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    const std::string good = Path("good.wav");
    SNDFILE* file = sf_open(good.c_str(), SFM_WRITE, &info);
    ASSERT_NE(file, nullptr);
    sf_writef_float(file, recording.samples.data(),
                    static_cast<sf_count_t>(recording.samples.size()));
    sf_close(file);
    std::ifstream in(good, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

    std::string fastRate = bytes;  // the header's sample rate set to 96 kHz
    const std::uint32_t rate = 96000;
    for (int i = 0; i < 4; ++i)
        fastRate[24 + i] = static_cast<char>((rate >> (8 * i)) & 0xFF);
    std::string noSamples = bytes.substr(0, 44);

    struct Case {
        const char* name;
        std::string bytes;
        const char* message;
    };
    const std::vector<Case> cases{
        {"empty.wav", "", "cannot read"},
        {"text.wav", "KORVANTEL S1 12 34 56\r\n", "cannot read"},
        {"header-only.wav", bytes.substr(0, 20), "cannot read"},
        {"no-samples.wav", noSamples, "no samples"},
        {"fast.wav", fastRate, "outside 8000..48000 Hz"},
    };
    for (const Case& c : cases) {
        const std::string path = Path(c.name);
        WriteBytes(path, c.bytes);
        try {
            DecodeRecording(path);
            ADD_FAILURE() << c.name << " decoded";
        } catch (const AudioError& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos)
                << c.name << ": " << error.what();
        }
        // The same bytes from memory.
        const auto* data = reinterpret_cast<const std::byte*>(c.bytes.data());
        EXPECT_THROW(DecodeRecordingBytes({data, c.bytes.size()}), AudioError) << c.name;
    }
    EXPECT_THROW(DecodeRecording(Path("missing.wav")), AudioError);
    // A truncated recording (its header promises more than it holds) decodes what it holds.
    WriteBytes(Path("cut.wav"), bytes.substr(0, bytes.size() / 2));
    EXPECT_NO_THROW(DecodeRecording(Path("cut.wav")));
}

}  // namespace
}  // namespace cw
