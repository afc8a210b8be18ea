#include "engine/audio/sound_stream.h"

#include "engine/audio/audio_decoder.h"

#include <sndfile.h>

#include <algorithm>
#include <cstring>

namespace engine {

struct SoundStream::Impl {
    SNDFILE* file = nullptr;
    SF_INFO info{};
    std::vector<std::uint8_t> bytes;
    sf_count_t pos = 0;
    bool narrow = false;
    std::vector<float> wide;

    static sf_count_t Length(void* user) { return static_cast<sf_count_t>(static_cast<Impl*>(user)->bytes.size()); }
    static sf_count_t Seek(sf_count_t offset, int whence, void* user) {
        auto* m = static_cast<Impl*>(user);
        const auto size = static_cast<sf_count_t>(m->bytes.size());
        const sf_count_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? m->pos : size;
        if (base + offset < 0 || base + offset > size) return -1;
        return m->pos = base + offset;
    }
    static sf_count_t ReadBytes(void* ptr, sf_count_t count, void* user) {
        auto* m = static_cast<Impl*>(user);
        const sf_count_t n = std::max<sf_count_t>(0, std::min(count, static_cast<sf_count_t>(m->bytes.size()) - m->pos));
        if (n > 0) std::memcpy(ptr, m->bytes.data() + m->pos, static_cast<std::size_t>(n));
        m->pos += n;
        return n;
    }
    static sf_count_t Write(const void*, sf_count_t, void*) { return 0; }
    static sf_count_t Tell(void* user) { return static_cast<Impl*>(user)->pos; }
};

SoundStream::SoundStream() = default;
SoundStream::~SoundStream() { Close(); }

void SoundStream::Close() {
    if (impl_ && impl_->file) sf_close(impl_->file);
    impl_.reset();
    frames_ = -1;
    channels_ = 0;
    frequency_ = 0;
}

bool SoundStream::isOpen() const { return impl_ && impl_->file; }

bool SoundStream::OpenFile(const std::string& path, std::string& error) {
    Close();
    impl_ = std::make_unique<Impl>();
    impl_->file = sf_open(path.c_str(), SFM_READ, &impl_->info);
    return Opened(error);
}

bool SoundStream::OpenMemory(std::vector<std::uint8_t> bytes, std::string& error) {
    Close();
    if (bytes.empty()) {
        error = "no data";
        return false;
    }
    impl_ = std::make_unique<Impl>();
    impl_->bytes = std::move(bytes);
    SF_VIRTUAL_IO io{&Impl::Length, &Impl::Seek, &Impl::ReadBytes, &Impl::Write, &Impl::Tell};
    impl_->file = sf_open_virtual(&io, SFM_READ, &impl_->info, impl_.get());
    return Opened(error);
}

bool SoundStream::Opened(std::string& error) {
    if (!impl_->file) {
        error = sf_strerror(nullptr);
        impl_.reset();
        return false;
    }
    if (impl_->info.channels < 1 || impl_->info.samplerate < 1) {
        error = "the sound has no channels or no sample rate";
        Close();
        return false;
    }
    const int sub = impl_->info.format & SF_FORMAT_SUBMASK;
    impl_->narrow = sub == SF_FORMAT_PCM_16 || sub == SF_FORMAT_PCM_S8 || sub == SF_FORMAT_PCM_U8;
    channels_ = impl_->info.channels;
    frequency_ = impl_->info.samplerate;
    frames_ = impl_->info.frames == SF_COUNT_MAX ? -1 : static_cast<std::int64_t>(impl_->info.frames);
    return true;
}

double SoundStream::duration() const {
    return frames_ > 0 && frequency_ > 0 ? static_cast<double>(frames_) / frequency_ : 0.0;
}

std::int64_t SoundStream::Read(std::int64_t maxFrames, std::vector<std::int16_t>& out) {
    if (!isOpen()) {
        error_ = "the stream is not open";
        return -1;
    }
    if (maxFrames <= 0) return 0;
    const std::size_t ch = static_cast<std::size_t>(channels_);
    const std::size_t old = out.size();
    out.resize(old + static_cast<std::size_t>(maxFrames) * ch);
    sf_count_t got;
    if (impl_->narrow) {
        got = sf_readf_short(impl_->file, out.data() + old, maxFrames);
    } else {
        impl_->wide.resize(static_cast<std::size_t>(maxFrames) * ch);
        got = sf_readf_float(impl_->file, impl_->wide.data(), maxFrames);
        for (std::size_t i = 0; i < static_cast<std::size_t>(std::max<sf_count_t>(got, 0)) * ch; ++i)
            out[old + i] = FloatToSample(impl_->wide[i]);
    }
    if (got < 0) got = 0;
    out.resize(old + static_cast<std::size_t>(got) * ch);
    if (got == 0 && sf_error(impl_->file) != SF_ERR_NO_ERROR) {
        error_ = sf_strerror(impl_->file);
        return -1;
    }
    return got;
}

}  // namespace engine
