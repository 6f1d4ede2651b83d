#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace engine {

// Reads the chunk structure of a RIFF WAVE file held in memory: the fields
// of its format chunk and where its sample data lies. Every length is checked
// against the bytes there are, so a cut or damaged header is refused with a
// reason instead of being read past. It converts nothing; a caller whose
// wanted format the file already has takes the data as it stands.
class WavReader {
public:
    static constexpr uint16_t kFormatPcm = 1;

    // False, with the reason in *error, unless the bytes are "RIFF" ...
    // "WAVE" holding a whole "fmt " chunk and, after it, a whole "data"
    // chunk. Nothing is copied: the data pointer points into `bytes`.
    bool parse(const unsigned char* bytes, std::size_t size, std::string* error);
    // The same from only the first `available` bytes of a file of `size`
    // bytes: *complete is false (and the result false) when the header goes
    // on past them. The samples may start past those bytes: getData() is
    // then null, getDataOffset() says where.
    bool parseHead(const unsigned char* bytes, std::size_t available, std::size_t size,
                   std::string* error, bool* complete);

    uint16_t getFormatTag() const { return formatTag_; }
    int getChannelCount() const { return channels_; }
    int getSampleRate() const { return sampleRate_; }
    int getBitsPerSample() const { return bitsPerSample_; }
    int getBlockAlign() const { return blockAlign_; }
    const unsigned char* getData() const { return data_; }
    std::size_t getDataOffset() const { return dataOffset_; }
    std::size_t getDataSize() const { return dataSize_; }
    // Whole frames in the data chunk (a trailing partial frame is not one).
    std::size_t getFrameCount() const;

    // Plain 16-bit PCM, mono or stereo, with frames of two bytes per
    // channel: samples the mixer can use as they are.
    bool isPcm16() const;

private:
    void clear();

    uint16_t formatTag_ = 0;
    int channels_ = 0;
    int sampleRate_ = 0;
    int bitsPerSample_ = 0;
    int blockAlign_ = 0;
    const unsigned char* data_ = nullptr;
    std::size_t dataOffset_ = 0;
    bool hasData_ = false;
    std::size_t dataSize_ = 0;
};

}  // namespace engine
