// Writes the three button images, drawn here as character art:
// Select3.bmp (a folder, the working-directory button), Save.ico (a floppy
// disk) and Notepad.ico (a note pad). Usage: make_button_images <directory>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// The key is the character used in the art. The alpha is 0 only for '.', and only icon output uses
// it.
struct Colour {
    char key;
    uint8_t r, g, b, a;
};

// '.' is transparent in the icons and the button face in the bitmap.
const Colour palette[] = {
    {'.', 192, 192, 192, 0}, {'k', 0, 0, 0, 255},       {'w', 255, 255, 255, 255},
    {'y', 255, 255, 0, 255}, {'o', 192, 160, 0, 255},   {'b', 0, 0, 128, 255},
    {'c', 0, 128, 255, 255}, {'g', 128, 128, 128, 255}, {'r', 192, 0, 0, 255},
    {'l', 224, 224, 224, 255},
};

// The art is 32 columns by 20 rows. It goes to a bitmap, which has no alpha, so '.' is written as
// palette[0]'s colour.
const char* const folder_art[] = {
    "................................",
    "................................",
    "...kkkkkk.......................",
    "..koyyyyok......................",
    ".koyyyyyyokkkkkkkkkkkkk.........",
    ".kyyyyyyyyyyyyyyyyyyyyok........",
    ".kywwwwwwwwwwwwwwwwwwyok........",
    ".kyyyyyyyyyyyyyyyyyyyyok........",
    ".kyyyyyyyyyyyyyyyyyyyyok....r...",
    ".kyyyyyyyyyyyyyyyyyyyyok....rr..",
    ".kyyyyyyyyyyyyyyyyyyyyok.rrrrrr.",
    ".kyyyyyyyyyyyyyyyyyyyyok.rrrrrrr",
    ".kyyyyyyyyyyyyyyyyyyyyok.rrrrrr.",
    ".kyyyyyyyyyyyyyyyyyyyyok....rr..",
    ".kyyyyyyyyyyyyyyyyyyyyok....r...",
    ".kyyyyyyyyyyyyyyyyyyyyok........",
    ".kooooooooooooooooooooook.......",
    "..kkkkkkkkkkkkkkkkkkkkkk........",
    "................................",
    "................................",
};

// The art is 16 by 16. The icon directory stores each dimension in a single byte.
const char* const floppy_art[] = {
    "kkkkkkkkkkkkkkk.",
    "kbkwwwwwwwwwkbbk",
    "kbkwwwwwwwwwkbbk",
    "kbkwgggggggwkbbk",
    "kbkwwwwwwwwwkbbk",
    "kbkwgggggggwkbbk",
    "kbkwwwwwwwwwkbbk",
    "kbbkkkkkkkkkbbbk",
    "kbbbbbbbbbbbbbbk",
    "kbbkkkkkkkkkkbbk",
    "kbbklllllgglkbbk",
    "kbbklllllgglkbbk",
    "kbbklllllgglkbbk",
    "kbbklllllgglkbbk",
    ".kbklllllllllkbk",
    "..kkkkkkkkkkkkkk",
};

// The art is 16 by 16, the same as the floppy icon.
const char* const notepad_art[] = {
    "..k.k.k.k.k.k...",
    ".kkkkkkkkkkkkk..",
    ".kcccccccccccck.",
    ".kwwwwwwwwwwwwk.",
    ".kwkkkkkkkkkwwk.",
    ".kwwwwwwwwwwwwk.",
    ".kwkkkkkkkwwwwk.",
    ".kwwwwwwwwwwwwk.",
    ".kwkkkkkkkkkwwk.",
    ".kwwwwwwwwwwwwk.",
    ".kwkkkkkwwwwwwk.",
    ".kwwwwwwwwwwwwk.",
    ".kwkkkkkkkkwwwk.",
    ".kwwwwwwwwwwwwk.",
    ".kkkkkkkkkkkkkk.",
    "................",
};

// Pixels are stored row-major, width times height entries, with the top row first.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<Colour> pixels;  // rows top to bottom
};

// The width is taken from the first row, so every row must have at least that many characters.
template <int N>
Image image_of(const char* const (&art)[N])
{
    Image img;
    img.height = N;
    img.width = static_cast<int>(std::string(art[0]).size());
    for (const char* row : art)
        for (int x = 0; x < img.width; ++x) {
            // A character missing from the palette keeps palette[0], the transparent '.' colour.
            // If a key appeared twice, the last match would win.
            Colour c = palette[0];
            for (const Colour& p : palette)
                if (p.key == row[x])
                    c = p;
            img.pixels.push_back(c);
        }
    return img;
}

// Little-endian order: 0x1234 is written as 34 12.
void put16(std::vector<uint8_t>& out, unsigned v)
{
    out.push_back(v & 0xff);
    out.push_back((v >> 8) & 0xff);
}

// Writing the low half before the high half keeps the whole value little-endian.
void put32(std::vector<uint8_t>& out, uint32_t v)
{
    put16(out, v & 0xffff);
    put16(out, v >> 16);
}

// This writes the 40-byte info header. The height is a separate argument because an icon states
// twice its image height, to cover colour plus mask.
void put_info_header(std::vector<uint8_t>& out, const Image& img, int height, int bits,
                     uint32_t image_bytes)
{
    put32(out, 40);
    put32(out, static_cast<uint32_t>(img.width));
    put32(out, static_cast<uint32_t>(height));
    put16(out, 1);
    put16(out, static_cast<unsigned>(bits));
    put32(out, 0);  // no compression
    put32(out, image_bytes);
    put32(out, 2835);  // 72 dpi
    put32(out, 2835);
    put32(out, 0);
    put32(out, 0);
}

// A 24-bit bitmap file; rows bottom-up, each padded to 4 bytes.
std::vector<uint8_t> bmp_file(const Image& img)
{
    // Each row is rounded up to a multiple of 4 bytes. A width of 5 gives 15 bytes, and (15+3)/4*4
    // is 16. The 32-wide folder gives 96 bytes, which needs no padding.
    const uint32_t row = static_cast<uint32_t>((img.width * 3 + 3) / 4 * 4);
    const uint32_t data = row * static_cast<uint32_t>(img.height);
    std::vector<uint8_t> out;
    out.push_back('B');
    out.push_back('M');
    // The file size is the 14-byte file header plus the 40-byte info header plus the pixels. For
    // the folder that is 54 + 96*20 = 1974.
    put32(out, 14 + 40 + data);
    put32(out, 0);
    put32(out, 14 + 40);
    put_info_header(out, img, img.height, 24, data);
    // Bitmaps store the bottom row first.
    for (int y = img.height - 1; y >= 0; --y) {
        for (int x = 0; x < img.width; ++x) {
            const Colour& c = img.pixels[static_cast<size_t>(y * img.width + x)];
            // Each pixel is written in blue, green, red order.
            out.push_back(c.b);
            out.push_back(c.g);
            out.push_back(c.r);
        }
        // The padding fills from width*3 up to the rounded row length.
        for (uint32_t pad = static_cast<uint32_t>(img.width * 3); pad < row; ++pad)
            out.push_back(0);
    }
    return out;
}

// An icon file with one 32-bit image and its transparency mask.
std::vector<uint8_t> ico_file(const Image& img)
{
    // For a 16 x 16 icon this is 1024 colour bytes. Each mask row is (16+31)/32*4 = 4 bytes, which
    // makes 64 mask bytes and 40 + 1024 + 64 = 1128 in all.
    const uint32_t colour_bytes = static_cast<uint32_t>(img.width * img.height * 4);
    const uint32_t mask_row = static_cast<uint32_t>((img.width + 31) / 32 * 4);
    const uint32_t mask_bytes = mask_row * static_cast<uint32_t>(img.height);
    const uint32_t image_bytes = 40 + colour_bytes + mask_bytes;
    std::vector<uint8_t> out;
    put16(out, 0);
    put16(out, 1);  // icon
    put16(out, 1);  // one image
    out.push_back(static_cast<uint8_t>(img.width));
    out.push_back(static_cast<uint8_t>(img.height));
    out.push_back(0);  // no palette
    out.push_back(0);
    put16(out, 1);
    put16(out, 32);
    put32(out, image_bytes);
    // The image starts after the 6-byte icon header and its single 16-byte directory entry.
    put32(out, 6 + 16);
    put_info_header(out, img, img.height * 2, 32, colour_bytes + mask_bytes);
    for (int y = img.height - 1; y >= 0; --y)
        for (int x = 0; x < img.width; ++x) {
            const Colour& c = img.pixels[static_cast<size_t>(y * img.width + x)];
            out.push_back(c.b);
            out.push_back(c.g);
            out.push_back(c.r);
            out.push_back(c.a);
        }
    // Mask bits are set where the alpha is 0, with the most significant bit first. Rows run
    // bottom-up, the same as the colour data.
    for (int y = img.height - 1; y >= 0; --y) {
        std::vector<uint8_t> bits(mask_row, 0);
        for (int x = 0; x < img.width; ++x)
            if (img.pixels[static_cast<size_t>(y * img.width + x)].a == 0)
                bits[static_cast<size_t>(x / 8)] |= static_cast<uint8_t>(0x80 >> (x % 8));
        out.insert(out.end(), bits.begin(), bits.end());
    }
    return out;
}

// A failed write still closes the file, and an error from either the write or the close reports
// the path.
bool write_file(const std::string& path, const std::vector<uint8_t>& bytes)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        std::fprintf(stderr, "make_button_images: cannot create %s\n", path.c_str());
        return false;
    }
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    const bool closed = std::fclose(f) == 0;
    if (!ok || !closed)
        std::fprintf(stderr, "make_button_images: cannot write %s\n", path.c_str());
    return ok && closed;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_button_images <directory>\n");
        return 2;
    }
    // The slash is added unconditionally, so a directory that already ends in '/' gives a doubled
    // separator.
    const std::string dir = std::string(argv[1]) + "/";
    bool ok = write_file(dir + "Select3.bmp", bmp_file(image_of(folder_art)));
    // Putting ok last stops short-circuiting from skipping the remaining files after an earlier
    // failure.
    ok = write_file(dir + "Save.ico", ico_file(image_of(floppy_art))) && ok;
    ok = write_file(dir + "Notepad.ico", ico_file(image_of(notepad_art))) && ok;
    // The exit code is 0 when all three files were written, 1 when any failed, and 2 for a wrong
    // argument count.
    return ok ? 0 : 1;
}
