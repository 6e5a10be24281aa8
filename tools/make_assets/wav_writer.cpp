// Writes sounds as RIFF/WAVE files (see wav_writer.h).
#include "tools/make_assets/wav_writer.h"

#include "tools/make_assets/little_endian.h"
#include "core/portable_math.h"

namespace {

// Appends exactly four bytes and no terminator, so tag must hold at least four characters.
void PutTag(std::vector<uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(tag[i]));
}

}  // namespace

std::vector<uint8_t> EncodeWav(const std::vector<double>& samples, WaveFormat format, const std::string& name) {
    int bytesPerSample = format.bits / 8;
    uint32_t blockAlign = static_cast<uint32_t>(format.channels * bytesPerSample);
    std::vector<uint8_t> data;
    data.reserve(samples.size() * static_cast<size_t>(bytesPerSample) + 1);
    SeededRandom dither(0x5EED0008u);
    for (double s : samples) {
        if (format.bits == 16) {
            // Scaling by 32767 treats both signs alike: -1.0 becomes -32767, and -32768 never
            // occurs.
            int32_t v = RoundToInt(Clamp(s, -1.0, 1.0) * 32767.0);
            Put16(data, static_cast<uint32_t>(v) & 0xFFFF);
        } else {
            double noise = dither.Unit() - dither.Unit();  // triangular, +-1 step
            // Silence sits at 128 in unsigned samples. A full 1.0 gives 127 + 128 = 255, which the
            // noise can push to 256; the next line cuts that back.
            int32_t v = RoundToInt(Clamp(s, -1.0, 1.0) * 127.0 + noise) + 128;
            data.push_back(static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v)));
        }
    }
    // An odd count of 8-bit samples gains one sample of silence, which the chunk's size counts
    // too.
    if (data.size() % 2 != 0) data.push_back(format.bits == 8 ? 128 : 0);

    std::vector<uint8_t> list;
    if (!name.empty()) {
        std::string text = name;
        text.push_back('\0');
        if (text.size() % 2 != 0) text.push_back('\0');
        PutTag(list, "LIST");
        // Counts what follows this field: the INFO tag, the INAM header and the padded text.
        // "Menu" takes 6 bytes with its terminator and padding, giving 18.
        Put32(list, static_cast<uint32_t>(4 + 8 + text.size()));
        PutTag(list, "INFO");
        PutTag(list, "INAM");
        Put32(list, static_cast<uint32_t>(text.size()));
        list.insert(list.end(), text.begin(), text.end());
    }

    std::vector<uint8_t> out;
    PutTag(out, "RIFF");
    // Leaves out the first 8 bytes of the file: 100 data bytes without a name give 4 + 26 + 0 + 8
    // + 100 = 138. list.size() already includes its own header.
    Put32(out, static_cast<uint32_t>(4 + (8 + 18) + list.size() + 8 + data.size()));
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    Put32(out, 18);
    Put16(out, 1);  // PCM
    Put16(out, static_cast<uint32_t>(format.channels));
    Put32(out, static_cast<uint32_t>(format.rate));
    Put32(out, static_cast<uint32_t>(format.rate) * blockAlign);
    Put16(out, blockAlign);
    Put16(out, static_cast<uint32_t>(format.bits));
    Put16(out, 0);  // no extra format bytes
    out.insert(out.end(), list.begin(), list.end());
    PutTag(out, "data");
    Put32(out, static_cast<uint32_t>(data.size()));
    out.insert(out.end(), data.begin(), data.end());
    return out;
}
