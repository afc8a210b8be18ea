/*
 * Recognises PNG and JPEG data by its first bytes and converts it to and from RGBA pixels, through
 * libpng and TurboJPEG. Pixels in memory start with the bottom row while both formats start with
 * the top one, so each path flips the rows. Both decoders work in the same order: read the header,
 * check the size, take the memory, then decode, and they write the caller's image only after full
 * success. Failures come back as text in the error argument, with false or an empty vector;
 * library errors and exceptions are kept from crossing between C and C++ code.
 */
#include "engine/graphics/image_codec.h"

#include <png.h>
#include <turbojpeg.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <new>

namespace engine {
namespace {

// Pixel arrays are cast to byte pointers below, so the members also have to lie in the order red,
// green, blue, alpha, which this does not check.
static_assert(sizeof(Color32) == 4, "pixels are handed to the codecs as RGBA bytes");

constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::uint8_t kJpegSignature[3] = {0xFF, 0xD8, 0xFF};

// Called with the header's size before any pixel memory is taken, so a tiny file that claims a
// huge picture costs nothing.
bool SizeAllowed(const char* kind, std::int64_t width, std::int64_t height, std::string& error) {
    if (width < 1 || height < 1) {
        error = std::string("the ") + kind + " gives no size (it is cut short or damaged)";
        return false;
    }
    // The sides are tested first, so the product is formed only from two bounded numbers, in 64
    // bits.
    if (width > kMaxDecodeSide || height > kMaxDecodeSide || width * height > kMaxDecodePixels) {
        error = std::string("a ") + kind + " of " + std::to_string(width) + " x " + std::to_string(height) + " is past the limit of " +
                std::to_string(kMaxDecodeSide) + " a side and " + std::to_string(kMaxDecodePixels >> 20) +
                " M pixels";
        return false;
    }
    return true;
}

// Takes the pixel memory; false (with `error`) instead of an exception when there is none.
bool TakePixels(std::vector<Color32>& pixels, int width, int height, std::string& error) {
    try {
        // The codecs write straight into this memory, so it must have its full size before they
        // start.
        pixels.assign(std::size_t(width) * std::size_t(height), Color32());
        return true;
    } catch (const std::bad_alloc&) {
        error = "not enough memory for a picture of " + std::to_string(width) + " x " + std::to_string(height);
        return false;
    }
}

// PNG ------------------------------------------------------------------------------------
// libpng reports errors by longjmp to the setjmp of the function that called it. The
// functions below that call libpng hold no objects with destructors between the two.

struct PngSource {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t pos;
    char error[160];
};

void PngRead(png_structp png, png_bytep out, png_size_t n) {
    auto* src = static_cast<PngSource*>(png_get_io_ptr(png));
    // Compares with what is left instead of adding n to pos, which could wrap around. png_error
    // does not return, so the copy below runs only when all n bytes are there.
    if (n > src->size - src->pos) png_error(png, "the file ends early");
    std::memcpy(out, src->data + src->pos, n);
    src->pos += n;
}

void PngError(png_structp png, png_const_charp message) {
    auto* src = static_cast<PngSource*>(png_get_error_ptr(png));
    std::snprintf(src->error, sizeof src->error, "%s", message);
    // libpng requires that its error function never returns. The jump lands in the setjmp of
    // whichever helper is running, which then returns false.
    png_longjmp(png, 1);
}

// An empty handler keeps libpng from printing warnings to stderr.
void PngWarning(png_structp, png_const_charp) {}

// Reads up to the pixels; false with the reason in src->error.
bool PngReadHeader(png_structp png, png_infop info, png_uint_32& width, png_uint_32& height, bool& alpha) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_info(png, info);
    int depth = 0, color = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &color, nullptr, nullptr, nullptr);
    // A tRNS chunk gives transparency to palette, grey or RGB pictures that have no alpha channel,
    // so it counts as alpha too. The flag tells what the file can hold, not that some pixel is
    // really transparent.
    alpha = (color & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(png, info, PNG_INFO_tRNS);
    return true;
}

// Every kind of PNG becomes 8-bit RGBA: palettes and small depths expanded, 16 bits cut to
// their high byte, grey spread to three channels, a missing alpha filled with 255. No gamma
// is applied: the stored values are the pixels.
bool PngReadPixels(png_structp png, png_infop info, png_bytepp rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    // Applies the conversions requested above to info; the row size tested next would otherwise be
    // that of the stored format.
    png_read_update_info(png, info);
    // Each row pointer has room for exactly 4 bytes a pixel, so 100 pixels must give 400 bytes.
    // Any other layout would write past the row.
    if (png_get_rowbytes(png, info) != std::size_t(png_get_image_width(png, info)) * 4)
        png_error(png, "the pixels do not convert to RGBA");
    png_read_image(png, rows);
    // Reads on to the end chunk, so a file cut off after its last pixel row still fails.
    png_read_end(png, nullptr);
    return true;
}

// Owns the libpng structs and the vectors, and leaves the calls that can jump to the two helpers
// above. The chain of ok skips the later steps after a failure but still reaches the one cleanup.
bool DecodePng(std::span<const std::uint8_t> bytes, DecodedImage& out, std::string& error) {
    PngSource src{bytes.data(), bytes.size(), 0, {}};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &src, &PngError, &PngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        // Also handles the case where png itself is null; libpng then does nothing.
        png_destroy_read_struct(&png, nullptr, nullptr);
        error = "the PNG decoder could not start";
        return false;
    }
    png_set_read_fn(png, &src, &PngRead);
    // Every chunk's CRC-32 covers the compressed pixels, so damage is still refused; skipping
    // the stream's own Adler-32 over the inflated bytes takes a third off a large picture's
    // decode, which the game's start waits for.
    png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
    png_uint_32 width = 0, height = 0;
    bool alpha = false;
    bool ok = PngReadHeader(png, info, width, height, alpha);
    if (!ok) error = std::string("not a PNG it can read (") + src.error + ")";
    ok = ok && SizeAllowed("PNG", width, height, error);

    DecodedImage image;
    ok = ok && TakePixels(image.pixels, int(width), int(height), error);
    std::vector<png_bytep> rows;
    if (ok) {
        // One pointer per file row, in reverse: with a height of 4, file row 0 goes to memory row
        // 3 and file row 3 to memory row 0.
        rows.resize(height);
        // The file's first row is the picture's top one.
        for (png_uint_32 y = 0; y < height; ++y)
            rows[y] = reinterpret_cast<png_bytep>(image.pixels.data() + std::size_t(height - 1 - y) * width);
        ok = PngReadPixels(png, info, rows.data());
        if (!ok) error = std::string("the PNG does not decode (") + src.error + ")";
    }
    // Runs on success and failure alike, once the error text has been copied out of src.
    png_destroy_read_struct(&png, &info, nullptr);
    if (!ok) return false;
    // The casts to int keep the value because SizeAllowed has bounded both sides.
    image.width = int(width);
    image.height = int(height);
    image.kind = ImageFileKind::Png;
    image.hasAlpha = alpha;
    out = std::move(image);
    return true;
}

struct PngSink {
    std::vector<std::uint8_t>* out;
    char error[160];
};

void PngWrite(png_structp png, png_bytep data, png_size_t n) {
    auto* sink = static_cast<PngSink*>(png_get_io_ptr(png));
    try {
        sink->out->insert(sink->out->end(), data, data + n);
    } catch (const std::bad_alloc&) {
        png_error(png, "out of memory");
    }
}

// Nothing is buffered, so there is nothing to flush. Passing null instead would select libpng's
// own flush, which treats the sink as a FILE.
void PngFlush(png_structp) {}

bool PngWriteRows(png_structp png, png_infop info, int width, int height, bool withAlpha, png_bytepp rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8,
                 withAlpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Must come before the filler call: the writer learns here which colour type it has, and
    // png_set_filler depends on it.
    png_write_info(png, info);
    // Opaque pictures go out as RGB: the fourth byte of each pixel is skipped.
    if (!withAlpha) png_set_filler(png, 0, PNG_FILLER_AFTER);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    return true;
}

// JPEG -----------------------------------------------------------------------------------

bool DecodeJpeg(std::span<const std::uint8_t> bytes, DecodedImage& out, std::string& error) {
    tjhandle tj = tjInitDecompress();
    if (!tj) {
        error = "the JPEG decoder could not start";
        return false;
    }
    const auto size = static_cast<unsigned long>(bytes.size());
    int width = 0, height = 0, subsampling = 0, colorspace = 0;
    bool ok = tjDecompressHeader3(tj, bytes.data(), size, &width, &height, &subsampling, &colorspace) == 0;
    // The message belongs to the handle, so it is read before tjDestroy.
    if (!ok) error = std::string("not a JPEG it can read (") + tjGetErrorStr2(tj) + ")";
    ok = ok && SizeAllowed("JPEG", width, height, error);
    DecodedImage image;
    ok = ok && TakePixels(image.pixels, width, height, error);
    if (ok) {
        // A warning (a file cut short, a damaged block) counts as a failure: the decoder
        // would otherwise fill in grey and call it a picture. Progressive files are held to
        // the library's bound on scans, so a crafted one cannot take minutes.
        const int flags = TJFLAG_BOTTOMUP | TJFLAG_STOPONWARNING | TJFLAG_LIMITSCANS;
        // A pitch of 0 means rows packed without gaps, width * 4 bytes each. TJFLAG_BOTTOMUP does
        // the flip that the PNG path does with row pointers, and TJPF_RGBA sets alpha to 255.
        ok = tjDecompress2(tj, bytes.data(), size, reinterpret_cast<unsigned char*>(image.pixels.data()), width, 0,
                           height, TJPF_RGBA, flags) == 0;
        if (!ok) error = std::string("the JPEG does not decode (") + tjGetErrorStr2(tj) + ")";
    }
    tjDestroy(tj);
    if (!ok) return false;
    image.width = width;
    image.height = height;
    image.kind = ImageFileKind::Jpeg;
    // JPEG has no alpha channel.
    image.hasAlpha = false;
    out = std::move(image);
    return true;
}

bool EncodeArgumentsValid(std::span<const Color32> pixels, int width, int height, std::string& error) {
    // The count must match exactly; a span that is too long is refused like one that is too short.
    if (width < 1 || height < 1 || pixels.size() != std::size_t(width) * std::size_t(height)) {
        error = "no pixels to encode";
        return false;
    }
    return true;
}

}  // namespace

// Looks only at the signature, never at a file name. The length is tested first, so short or empty
// input gives Unknown. A match does not promise that the rest decodes.
ImageFileKind SniffImageFile(std::span<const std::uint8_t> bytes) {
    if (bytes.size() >= sizeof kPngSignature && std::equal(std::begin(kPngSignature), std::end(kPngSignature), bytes.begin()))
        return ImageFileKind::Png;
    if (bytes.size() >= sizeof kJpegSignature &&
        std::equal(std::begin(kJpegSignature), std::end(kJpegSignature), bytes.begin()))
        return ImageFileKind::Jpeg;
    return ImageFileKind::Unknown;
}

// On failure out keeps its old value and error holds the reason.
bool DecodeImage(std::span<const std::uint8_t> bytes, DecodedImage& out, std::string& error) {
    switch (SniffImageFile(bytes)) {
        case ImageFileKind::Png: return DecodePng(bytes, out, error);
        case ImageFileKind::Jpeg: return DecodeJpeg(bytes, out, error);
        case ImageFileKind::Unknown: break;
    }
    error = bytes.empty() ? "no picture data" : "not a PNG or a JPEG";
    return false;
}

std::vector<std::uint8_t> EncodePng(std::span<const Color32> pixels, int width, int height, bool withAlpha,
                                    std::string& error) {
    std::vector<std::uint8_t> out;
    if (!EncodeArgumentsValid(pixels, width, height, error)) return out;
    PngSink sink{&out, {}};
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink, &PngError, &PngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        error = "the PNG encoder could not start";
        return out;
    }
    png_set_write_fn(png, &sink, &PngWrite, &PngFlush);
    // Reversed as in DecodePng, so the file starts with the picture's top row. The const_cast is
    // there because libpng takes non-const row pointers; it copies a row before transforming it,
    // so the pixels stay unchanged.
    std::vector<png_bytep> rows(static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y)
        rows[std::size_t(y)] = reinterpret_cast<png_bytep>(
            const_cast<Color32*>(pixels.data() + std::size_t(height - 1 - y) * std::size_t(width)));
    if (!PngWriteRows(png, info, width, height, withAlpha, rows.data())) {
        error = std::string("PNG encoding failed (") + sink.error + ")";
        // Drops the part already written, so a failed encode returns an empty vector and not a
        // truncated file.
        out.clear();
    }
    png_destroy_write_struct(&png, &info);
    return out;
}

std::vector<std::uint8_t> EncodeJpeg(std::span<const Color32> pixels, int width, int height, int quality,
                                     std::string& error) {
    std::vector<std::uint8_t> out;
    if (!EncodeArgumentsValid(pixels, width, height, error)) return out;
    tjhandle tj = tjInitCompress();
    if (!tj) {
        error = "the JPEG encoder could not start";
        return out;
    }
    // TurboJPEG accepts only 1 to 100, so 0 becomes 1 and 150 becomes 100.
    quality = std::clamp(quality, 1, 100);
    // 4:4:4 keeps colour at full resolution; 4:2:0 stores one colour sample for each 2 x 2 block
    // of pixels, which makes smaller files but blurs sharp colour edges.
    const int subsampling = quality >= kJpegFullChromaQuality ? TJSAMP_444 : TJSAMP_420;
    // Starts as null so that TurboJPEG allocates the buffer and sets its size.
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    // TJPF_RGBX skips the fourth byte: alpha is dropped, not blended with a background.
    if (tjCompress2(tj, reinterpret_cast<const unsigned char*>(pixels.data()), width, 0, height, TJPF_RGBX, &jpeg,
                    &size, subsampling, quality, TJFLAG_BOTTOMUP | TJFLAG_ACCURATEDCT) == 0) {
        out.assign(jpeg, jpeg + size);
    } else {
        error = std::string("JPEG encoding failed (") + tjGetErrorStr2(tj) + ")";
    }
    // The buffer is the library's, so it goes back through tjFree, also after a failure; out holds
    // its own copy.
    tjFree(jpeg);
    tjDestroy(tj);
    return out;
}

}  // namespace engine
