/*
 * Writes the runtime's two kinds of output: a log with one JSON object per line, and PNG images.
 * Which log paths were already opened is remembered for the whole process under a mutex, so
 * several Record objects can use the same path in turn without wiping earlier lines.
 */
#include "Record.h"

#include <mutex>
#include <set>

#include <png.h>

namespace testxr {
namespace {
std::mutex gOpenedMutex;
std::set<std::string> gOpened;
}  // namespace

Record::~Record() {
    if (file_) std::fclose(file_);
}

void Record::Open(const std::string& path) {
    if (file_) std::fclose(file_);
    file_ = nullptr;
    if (path.empty()) return;
    bool fresh;
    {
        std::lock_guard lock(gOpenedMutex);
        // True only for the first insert of this path, which selects truncation over appending
        // below.
        fresh = gOpened.insert(path).second;
    }
    file_ = std::fopen(path.c_str(), fresh ? "w" : "a");
    if (!file_) std::fprintf(stderr, "test runtime: cannot write the record %s\n", path.c_str());
}

void Record::Write(const nlohmann::ordered_json& line) {
    // With no file open, because the path was empty or could not be opened, lines are dropped
    // silently.
    if (!file_) return;
    const std::string text = line.dump() + "\n";
    std::fwrite(text.data(), 1, text.size(), file_);
    std::fflush(file_);
}

// The caller must supply at least width * height * 4 bytes; the size is not checked here.
bool WritePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba, std::string& error) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        error = "cannot write " + path;
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        error = "libpng could not start";
        return false;
    }
    // libpng reports errors by jumping back to this point, so cleanup for every later libpng call
    // happens here.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        error = "libpng failed writing " + path;
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y)
        png_write_row(png, const_cast<png_bytep>(rgba.data() + static_cast<std::size_t>(y) * width * 4));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(f) == 0;
}

}  // namespace testxr
