// Effects and music from real Ogg files through libvorbisfile, and files that
// are missing, damaged or gone.
#include <cmath>
#include <cstdio>
#include <fstream>

#include <ogg/ogg.h>

#include "core/error.h"
#include "core/files.h"
#include "fuzz/ogg_checksums.h"
#include "sound/vorbis_books.h"
#include "sound/sound_effect.h"
#include "sound/stream_sound.h"
#include "tests/sound/sound_test_rounds.h"
#include "tools/datagen/ogg_writer.h"

namespace {

class SoundFiles : public SoundRoundsTest {
protected:
    void SetUp() override {
        SoundRoundsTest::SetUp();
        SetSoundDecoderMaker(nullptr);
    }
    static void WriteFile(const char* path, const std::string& bytes) {
        std::ofstream(NativePath(path), std::ios::binary) << bytes;
    }
};

const char* const RifleFile = "data\\sound effects\\rifle_sound.ogg";

TEST_F(SoundFiles, ShippedEffectPlaysTheDecodedSamples) {
    CSoundEffect rifle;
    ASSERT_TRUE(rifle.Load(RifleFile));
    const SoundDescription& d = rifle.GetDescription();
    EXPECT_EQ(d.waveFormat.channels, 1);
    EXPECT_EQ(d.waveFormat.samplesPerSec, 44100u);
    EXPECT_EQ(d.waveFormat.avgBytesPerSec, 88200u);
    EXPECT_LE(d.pcmBytes, SoundRingBytes) << "a short shot, not streamed";

    SoundRecord* r = Record(rifle.PlayAt(Vector3{10, 0, 0}));
    ASSERT_NE(r, nullptr);
    Round();
    uint32_t first = std::min(d.pcmBytes, SoundRingHalf);
    COggDecoder decoder;
    ASSERT_TRUE(decoder.Open(RifleFile));
    std::vector<uint8_t> decoded(first);
    uint32_t done = 0;
    while (done < first) {
        long n = decoder.Read((char*)decoded.data() + done, (int)(first - done));
        ASSERT_GT(n, 0);
        done += (uint32_t)n;
    }
    EXPECT_TRUE(Bytes(r->buffer, 0, first) == decoded);
    EXPECT_FALSE(Silent(r->buffer, 0, first));

    CStreamSound music;
    ASSERT_TRUE(music.Load("data\\music\\fieldbattle.ogg"));
    EXPECT_EQ(music.GetDescription().waveFormat.channels, 2);
    EXPECT_GT(music.GetDescription().pcmBytes, 10 * SoundRingBytes);
}

TEST_F(SoundFiles, MissingDamagedOrVanishedFilesGiveAReportAndSilence) {
    std::string good = ReadWholeFile(true, RifleFile);
    ASSERT_GT(good.size(), 400u);
    WriteFile("garbage.ogg", std::string(5000, 'x'));
    WriteFile("cut.ogg", good.substr(0, 300));
    WriteFile("empty.ogg", "");
    for (const char* path : {"data\\sound effects\\no_such.ogg", "garbage.ogg", "cut.ogg", "empty.ogg"}) {
        SCOPED_TRACE(path);
        int reports = ErrorReportCount();
        CSoundEffect effect;
        CStreamSound music;
        EXPECT_FALSE(effect.Load(path));
        EXPECT_FALSE(music.Load(path));
        EXPECT_EQ(ErrorReportCount(), reports + 2);
        EXPECT_EQ(effect.PlayAt(Vector3{}), 0);
        EXPECT_EQ(music.Play(true), 0);
    }

    // Loaded, then the file went away or was damaged before the shot.
    WriteFile("gone.ogg", good);
    WriteFile("spoilt.ogg", good);
    CSoundEffect gone, spoilt;
    ASSERT_TRUE(gone.Load("gone.ogg"));
    ASSERT_TRUE(spoilt.Load("spoilt.ogg"));
    std::remove("gone.ogg");
    EXPECT_EQ(gone.PlayAt(Vector3{}), 0);
    std::string damaged = good;
    for (size_t i = good.size() / 3; i < good.size(); i += 7) damaged[i] = (char)(damaged[i] ^ 0x5A);
    WriteFile("spoilt.ogg", damaged);
    EXPECT_TRUE(PlaysToItsEnd(spoilt.PlayAt(Vector3{}), 6)) << "a damaged stream still ends";
}

// One Ogg Vorbis stream: a 440 Hz tone in every channel.
std::string Tone(int frames, int channels, int rate, uint32_t serial) {
    std::vector<float> samples;
    for (int i = 0; i < frames * channels; i++)
        samples.push_back(0.5f * (float)std::sin(6.2831853 * 440.0 * (i / channels) / rate));
    std::vector<unsigned char> bytes = EncodeVorbis(samples, channels, rate, 0.4f, serial);
    return std::string(bytes.begin(), bytes.end());
}

size_t BytesToTheEnd(CSoundDecoder& decoder) {
    char chunk[4096];
    size_t total = 0;
    for (long n; (n = decoder.Read(chunk, sizeof(chunk))) > 0;) total += (size_t)n;
    return total;
}

// Files joined end to end: the buffer has the first stream's format, so the
// sound ends where a stream of another channel count or of another rate
// begins. The first stream fits one page, which libvorbisfile alone would skip.
TEST_F(SoundFiles, ChainedStreamsPlayUpToOneOfAnotherFormat) {
    for (const std::string& other : {Tone(4000, 2, 22050, 3), Tone(24000, 1, 48000, 3)}) {
        WriteFile("chain.ogg", Tone(11025, 1, 22050, 1) + Tone(5000, 1, 22050, 2) + other);
        const uint32_t played = (11025 + 5000) * 2;
        int reports = ErrorReportCount();
        CStreamSound music;
        CSoundEffect effect;
        ASSERT_TRUE(music.Load("chain.ogg"));
        ASSERT_TRUE(effect.Load("chain.ogg"));
        for (const SoundDescription* d : {&music.GetDescription(), &effect.GetDescription()}) {
            EXPECT_EQ(d->waveFormat.samplesPerSec, 22050u);
            EXPECT_EQ(d->waveFormat.channels, 1);
            EXPECT_EQ(d->pcmBytes, played);
        }
        EXPECT_EQ(ErrorReportCount(), reports + 2);
        EXPECT_NE(LastErrorReport().find("chain.ogg: chained stream 3 of 3 differs"), std::string::npos);

        COggDecoder decoder;
        ASSERT_TRUE(decoder.Open("chain.ogg"));
        EXPECT_EQ(BytesToTheEnd(decoder), played);
        EXPECT_EQ(BytesToTheEnd(decoder), 0u) << "stays at the end";
        ASSERT_TRUE(decoder.Seek(0));
        EXPECT_EQ(BytesToTheEnd(decoder), played) << "a loop starts over";
    }
}

// When the seek to a chain's start fails, the sound plays from where opening
// leaves the decoder, past a first stream of one page: those samples are
// reported and not counted.
TEST_F(SoundFiles, ChainWhoseStartCannotBeReachedCountsOnlyWhatPlays) {
    WriteFile("chain.ogg", Tone(11025, 1, 22050, 1) + Tone(5000, 1, 22050, 2));
    SetOggStartSeekFails(true);
    CStreamSound music;
    bool loaded = music.Load("chain.ogg");
    COggDecoder decoder;
    bool opened = decoder.Open("chain.ogg");
    SetOggStartSeekFails(false);
    ASSERT_TRUE(loaded && opened);
    EXPECT_EQ(LastErrorReport(), "Error: ReadSoundFile()-chain.ogg: cannot seek to the start of its chained "
                                 "streams; the first 11025 samples are left out");
    EXPECT_EQ(music.GetDescription().pcmBytes, 5000u * 2);
    EXPECT_EQ(BytesToTheEnd(decoder), 5000u * 2);
}

// Ogg bytes written as "path", each whole page's checksum mended.
void WriteMended(const char* path, std::vector<uint8_t> bytes) {
    MendOggChecksums(bytes);
    std::ofstream(NativePath(path), std::ios::binary).write((const char*)bytes.data(), std::streamsize(bytes.size()));
}

// The rifle effect written as "damaged.ogg" with count bits of its setup
// header's first book cleared from bit `from` of the book. That book follows
// the book count: 24 bits of sync, 16 of dimensions, 24 of entries (8), the
// ordered and sparse bits (both 0), then 5 bits a code length; no field that
// follows moves.
void WriteWithFirstBookBitsCleared(size_t from, size_t count) {
    std::string text = ReadWholeFile(true, RifleFile);
    std::vector<uint8_t> bytes(text.begin(), text.end());
    size_t setup = text.find("\x05vorbis");
    ASSERT_NE(setup, std::string::npos);
    size_t book = (setup + 8) * 8;   // in bits
    auto bits = [&](size_t at, int n) {
        oggpack_buffer in;
        oggpack_readinit(&in, bytes.data(), int(bytes.size()));
        oggpack_adv(&in, int(book + at));
        return oggpack_read(&in, n);
    };
    ASSERT_EQ(bits(40, 24), 8);
    ASSERT_EQ(bits(64, 2), 0);
    for (size_t i = book + from; i < book + from + count; i++)
        bytes[i >> 3] = uint8_t(bytes[i >> 3] & ~(1u << (i & 7)));
    WriteMended("damaged.ogg", bytes);
}

// Every code length of the first book 1: eight entries can have no such
// code. libvorbis refuses to make the decoder at the first read and leaves
// it half made; asked again, it decoded with empty codebooks (and divided
// by zero in a book the residues use). After an error the decoder asks
// libvorbisfile nothing more, and the effect ends in silence.
TEST_F(SoundFiles, ADecoderLibvorbisCannotMakeIsNotAskedAgain) {
    WriteWithFirstBookBitsCleared(66, 8 * 5);
    COggDecoder decoder;
    ASSERT_TRUE(decoder.Open("damaged.ogg"));
    char chunk[4096];
    EXPECT_EQ(decoder.Read(chunk, sizeof(chunk)), SoundDecodeError);
    EXPECT_EQ(decoder.Read(chunk, sizeof(chunk)), SoundDecodeError);
    EXPECT_FALSE(decoder.Seek(0));
    EXPECT_EQ(decoder.Read(chunk, sizeof(chunk)), SoundDecodeError);
    CSoundEffect effect;
    ASSERT_TRUE(effect.Load("damaged.ogg"));
    EXPECT_TRUE(PlaysToItsEnd(effect.PlayAt(Vector3{}), 6));
}

// A book of no dimensions: libvorbis takes it, then divides by its
// dimensions in the residues or, for a book of lookup type 1, searches for
// ever when it makes the decoder. Such a file is not opened. The books of
// real files, effect and music, are read to the last as libvorbis reads them.
TEST_F(SoundFiles, ASetupHeaderWithADimensionlessBookIsRefused) {
    for (const char* path : {RifleFile, "data\\music\\fieldbattle.ogg"}) {
        FILE* file = OpenFile(path, "rb");
        ASSERT_NE(file, nullptr) << path;
        EXPECT_EQ(JudgeVorbisFileBooks(file), SETUP_BOOKS_SOUND) << path;
        fclose(file);
    }
    WriteWithFirstBookBitsCleared(24, 16);   // the dimensions
    COggDecoder decoder;
    EXPECT_FALSE(decoder.Open("damaged.ogg"));
    CSoundEffect effect;
    EXPECT_FALSE(effect.Load("damaged.ogg"));
}

// A file of first pages alone, each beginning a Vorbis stream whose setup
// header is still to come: the look holds libogg's buffers for each (some
// 28 KB), so past 16 such streams at once the file is refused.
TEST_F(SoundFiles, MoreStreamsAwaitingTheirSetupThanASoundFileHoldsAreRefused) {
    std::string rifle = ReadWholeFile(true, RifleFile);
    const size_t firstPage = rifle.find("OggS", 4);
    ASSERT_NE(firstPage, std::string::npos);
    for (int streams : {16, 17}) {
        std::vector<uint8_t> bytes;
        for (int serial = 1; serial <= streams; serial++) {
            bytes.insert(bytes.end(), rifle.begin(), rifle.begin() + long(firstPage));
            bytes[bytes.size() - firstPage + 14] = uint8_t(serial);
        }
        WriteMended("streams.ogg", bytes);
        FILE* file = OpenFile("streams.ogg", "rb");
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(JudgeVorbisFileBooks(file), streams > 16 ? SETUP_BOOKS_REFUSED : SETUP_BOOKS_UNREAD) << streams;
        fclose(file);
    }
}

TEST(SoundDecoder, ClosedDecoderReadsNothingAndClosesTwice) {
    COggDecoder decoder;
    char buffer[64];
    SoundStreamInfo info;
    EXPECT_LT(decoder.Read(buffer, sizeof(buffer)), 0);
    EXPECT_FALSE(decoder.Seek(0));
    EXPECT_FALSE(decoder.GetInfo(&info));
    EXPECT_FALSE(decoder.Open("data\\sound effects\\no_such.ogg"));
    decoder.Close();
    decoder.Close();
}

}  // namespace
