/*
 * Opens a sound through the decoder seam and, without decoding its samples, describes it as 16-bit
 * PCM in the file's channel count or in mono, together with the bytes the played streams take.
 * Sizes past the 32-bit and channel limits are refused. Skipped samples and unplayed chained
 * streams are reported, but the read still succeeds.
 */
#include "sound/sound_file.h"

#include <cstdint>
#include <memory>

#include "core/error.h"
#include "sound/sound_decoder.h"

bool ReadSoundFile(const std::string& fileName, bool asMono, SoundDescription* description) {
    // The unique_ptr deletes the decoder on every return, and the decoder's destructor closes it.
    std::unique_ptr<CSoundDecoder> decoder(NewSoundDecoder());
    SoundStreamInfo info;
    if (!decoder->Open(fileName) || !decoder->GetInfo(&info)) {
        return false;
    }
    // asMono forces one channel whatever the source holds, and the byte count below is then sized
    // for mono.
    int channels = asMono ? 1 : info.channels;
    // Ring offsets and counts are 32-bit; DirectSound takes at most 8 channels.
    if (channels > 8 || info.rate > 192000 || info.totalSamples > INT32_MAX) {
        return false;
    }
    // For example, 2,646,000 samples (60 s at 44100 Hz) in stereo give 10,584,000 bytes. With
    // totalSamples at most INT32_MAX and at most 8 channels, the 64-bit product cannot overflow.
    int64_t pcmBytes = info.totalSamples * channels * 2;
    if (pcmBytes > INT32_MAX) {
        return false;
    }
    SoundWaveFormat& f = description->waveFormat;
    f.formatTag = SoundFormatPcm;
    f.channels = (uint16_t)channels;
    f.samplesPerSec = (uint32_t)info.rate;
    // Stereo gives 4 bytes per frame, so 44100 Hz gives 176400 bytes per second.
    f.blockAlign = (uint16_t)(channels * 2);
    f.avgBytesPerSec = f.samplesPerSec * f.blockAlign;
    f.bitsPerSample = 16;
    description->pcmBytes = (uint32_t)pcmBytes;
    description->fileName = fileName;
    // These two reports leave the description valid and the result true.
    if (info.skippedSamples > 0) {
        ReportError("Error", "ReadSoundFile()-" + fileName + ": cannot seek to the start of its chained streams; " +
                                 "the first " + std::to_string(info.skippedSamples) +
                                 " samples are left out");
    }
    if (info.playedStreams < info.streams) {
        ReportError("Error", "ReadSoundFile()-" + fileName + ": chained stream " +
                                 std::to_string(info.playedStreams + 1) + " of " + std::to_string(info.streams) +
                                 " differs from the first (" + std::to_string(info.rate) + " Hz, " +
                                 std::to_string(info.channels) + " channels); the sound ends before it");
    }
    return true;
}
