#pragma once

#include <string>
#include <vector>

typedef struct FT_LibraryRec_* FT_Library;
typedef struct FT_FaceRec_* FT_Face;

// Coverage of rendered text, one float per pixel of the picture.
struct TextMask
{
    int width = 0;
    int height = 0;
    std::vector<float> coverage;

    TextMask(int w, int h) : width(w), height(h), coverage(static_cast<size_t>(w) * h, 0.0f) {}
};

// Anti-aliased text through FreeType from one font file.
class Lettering
{
public:
    Lettering() = default;
    ~Lettering();
    Lettering(const Lettering&) = delete;
    Lettering& operator=(const Lettering&) = delete;

    bool initiate(const std::string& fontPath);
    // Width in pixels the text takes at this size and letter spacing.
    int measure(const std::string& text, int pixelSize, int tracking);
    void draw(TextMask& mask, const std::string& text, int pixelSize, int x, int baseline, int tracking);

private:
    FT_Library m_library = nullptr;
    FT_Face m_face = nullptr;
};

// Lays the mask over 8-bit RGB: a soft dark shadow for legibility, then the text colour.
void compositeText(std::vector<unsigned char>& rgb, const TextMask& mask, const unsigned char colour[3],
                   float shadowStrength);
