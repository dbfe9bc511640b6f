#pragma once
// The SDL backend behind Graphics: the renderer, the glyph atlas and its fonts, cached pictures and
// partial redraws. Shared by the drawing (graphics.cpp) and the text layout (graphics_text.cpp) only.
#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/font_files.h"
#include "platform/graphics.h"
#include "platform/log.h"

namespace platform {

// ---- Impl: renderer, atlas, fonts -----------------------------------------------------------------------

inline constexpr int ATLAS_SIZE = 2048;
inline constexpr int FONT_REGULAR = 0, FONT_BOLD = 1, FONT_CJK = 2, FONT_COUNT = 3;
inline const std::array<FontWish, FONT_COUNT> FONT_WISHES = {{
    {"DejaVu Sans:style=Book", "DejaVu Sans", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"},
    {"DejaVu Sans:style=Bold", "DejaVu Sans", "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"},
    {"WenQuanYi Micro Hei", "WenQuanYi Micro Hei", "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"},
}};

inline SDL_Color ToSdl(Color c) {
    auto b = [](float v) { return static_cast<Uint8>(std::lround(mathf::Clamp01(v) * 255.0f)); };
    return {b(c.r), b(c.g), b(c.b), b(c.a)};
}

// Sizes are bucketed so the atlas holds a few sizes of each glyph, not hundreds.
inline int BucketSize(float px) {
    // Exact up to 128 px: a scaled glyph picks up seams from the software renderer's sampling.
    int s = static_cast<int>(std::lround(px));
    if (s < 6) return 6;
    if (s <= 128) return s;
    return std::min(s & ~15, 256);
}

struct Glyph {
    SDL_Rect rect{};  // in the atlas
    int advance = 0;
};

// The glyphs in the atlas by font, size and codepoint: open addressing over a fixed table, so that looking
// up or adding a glyph never allocates (text drawn every frame, numbers that grow through many sizes).
class GlyphTable {
  public:
    static constexpr size_t CAPACITY = 1 << 14;  // a power of two
    static constexpr size_t MAX_LOAD = CAPACITY / 4 * 3;
    GlyphTable() : slots(CAPACITY) {}
    /// The glyph under `key`, or null.
    Glyph* Find(uint64_t key) {
        Slot& s = slots[Probe(key)];
        return s.key == key ? &s.glyph : nullptr;
    }
    /// True when no glyph may be added before a Clear.
    bool Full() const { return count >= MAX_LOAD; }
    /// Adds `g` under `key` (not present, and the table not Full).
    Glyph* Add(uint64_t key, const Glyph& g) {
        Slot& s = slots[Probe(key)];
        s = {key, g};
        ++count;
        return &s.glyph;
    }
    void Clear() {
        for (auto& s : slots) s.key = EMPTY;
        count = 0;
    }

  private:
    static constexpr uint64_t EMPTY = ~0ull;
    struct Slot {
        uint64_t key = EMPTY;
        Glyph glyph;
    };
    // The slot holding `key`, or the empty one where it would go.
    size_t Probe(uint64_t key) const {
        size_t i = static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> 40) & (CAPACITY - 1);
        while (slots[i].key != EMPTY && slots[i].key != key) i = (i + 1) & (CAPACITY - 1);
        return i;
    }
    std::vector<Slot> slots;
    size_t count = 0;
};

// The fonts opened so far, by font and bucketed size; a font that failed is remembered as failed.
inline constexpr int MAX_FONT_SIZE = 256;
struct FontSlot {
    TTF_Font* font = nullptr;
    bool tried = false;
    bool owned = false;  // false when the slot borrows another font (the regular one standing in)
};

struct Graphics::Impl {
    SDL_Renderer* renderer = nullptr;
    SDL_Surface* target = nullptr;  // off-screen only
    SDL_Surface* atlas = nullptr;
    SDL_Texture* atlasTexture = nullptr;
    bool atlasDirty = false;
    bool atlasFailed = false;
    int shelfX = 0, shelfY = 0, shelfH = 0;
    GlyphTable glyphs;
    std::array<std::array<FontSlot, MAX_FONT_SIZE + 1>, FONT_COUNT> fonts{};
    std::array<std::string, FONT_COUNT> fontFiles;  // found on first use
    std::vector<SDL_Vertex> sdlVertices;
    struct Line {
        size_t begin, end;  // byte offsets
        float width, height, ascent;
    };
    std::vector<Line> lines;

    ~Impl() {
        for (auto& sizes : fonts)
            for (auto& slot : sizes)
                if (slot.owned) TTF_CloseFont(slot.font);
        for (Picture& p : pictures)
            if (p.texture) SDL_DestroyTexture(p.texture);
        if (backdropTexture) SDL_DestroyTexture(backdropTexture);
        if (atlasTexture) SDL_DestroyTexture(atlasTexture);
        if (atlas) SDL_FreeSurface(atlas);
        if (renderer) SDL_DestroyRenderer(renderer);
        if (target) SDL_FreeSurface(target);
    }

    bool Init() {
        if (!TTF_WasInit() && TTF_Init() != 0) {
            log::Error("Text rendering unavailable: {}", TTF_GetError());
            return false;
        }
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        SDL_RendererInfo info{};
        picturesUnsupported =
            SDL_GetRendererInfo(renderer, &info) != 0 || !(info.flags & SDL_RENDERER_SOFTWARE);
        sdlVertices.reserve(1 << 16);
        lines.reserve(64);
        return true;
    }

    TTF_Font* Font(int index, int size) {
        if (size < 1 || size > MAX_FONT_SIZE) {
            log::Error("Font size {} px is out of range", size);
            return nullptr;
        }
        FontSlot& slot = fonts[index][size];
        if (slot.tried) return slot.font;
        slot.tried = true;
        if (fontFiles[index].empty()) fontFiles[index] = FontFile(FONT_WISHES[index]);
        slot.font = TTF_OpenFont(fontFiles[index].c_str(), size);
        slot.owned = slot.font != nullptr;
        if (!slot.font && index != FONT_REGULAR) slot.font = Font(FONT_REGULAR, size);
        if (!slot.font) log::Error("Font {} at {} px could not be opened: {}", index, size, TTF_GetError());
        return slot.font;
    }

    int FontFor(char32_t cp, bool bold, int size) {
        int primary = bold ? FONT_BOLD : FONT_REGULAR;
        TTF_Font* f = Font(primary, size);
        if (f && TTF_GlyphIsProvided32(f, cp)) return primary;
        TTF_Font* cjk = Font(FONT_CJK, size);
        if (cjk && TTF_GlyphIsProvided32(cjk, cp)) return FONT_CJK;
        return primary;
    }

    /// The atlas is made on the first glyph drawn into it: a run that never shows text (the simulator)
    /// never pays for its 2048 x 2048 pixels. False (and logged once) when it cannot be made.
    bool EnsureAtlas() {
        if (atlas && atlasTexture) return true;
        if (atlasFailed) return false;
        atlas = SDL_CreateRGBSurfaceWithFormat(0, ATLAS_SIZE, ATLAS_SIZE, 32, SDL_PIXELFORMAT_RGBA32);
        atlasTexture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                         ATLAS_SIZE, ATLAS_SIZE);
        if (!atlas || !atlasTexture) {
            log::Error("Glyph atlas could not be made: {}; text is not drawn", SDL_GetError());
            atlasFailed = true;
            return false;
        }
        SDL_FillRect(atlas, nullptr, 0);
        SDL_SetTextureBlendMode(atlasTexture, SDL_BLENDMODE_BLEND);
        return true;
    }

    const Glyph* GetGlyph(char32_t cp, bool bold, int size) {
        uint64_t key = (static_cast<uint64_t>(bold) << 60) | (static_cast<uint64_t>(size) << 32) | cp;
        if (Glyph* known = glyphs.Find(key)) return known;
        if (glyphs.Full()) StartOver("Glyph table full; clearing the glyph atlas");
        int fi = FontFor(cp, bold, size);
        TTF_Font* f = Font(fi, size);
        if (!f) return nullptr;
        Glyph g;
        int minx, maxx, miny, maxy, adv;
        if (TTF_GlyphMetrics32(f, cp, &minx, &maxx, &miny, &maxy, &adv) == 0) g.advance = adv;
        if (cp != ' ' && cp != '\t') {
            SDL_Surface* s =
                EnsureAtlas() ? TTF_RenderGlyph32_Blended(f, cp, SDL_Color{255, 255, 255, 255}) : nullptr;
            if (s) {
                if (shelfX + s->w + 2 > ATLAS_SIZE) {
                    shelfX = 0;
                    shelfY += shelfH + 2;
                    shelfH = 0;
                }
                if (shelfY + s->h > ATLAS_SIZE) StartOver("Glyph atlas full; clearing it");
                g.rect = {shelfX, shelfY, s->w, s->h};
                SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
                SDL_BlitSurface(s, nullptr, atlas, &g.rect);
                shelfX += s->w + 2;
                shelfH = std::max(shelfH, s->h);
                SDL_FreeSurface(s);
                atlasDirty = true;
            }
        }
        return glyphs.Add(key, g);
    }

    /// Empties the atlas and the glyph table; glyphs are rendered again on demand, so only time is lost.
    void StartOver(const char* why) {
        log::Warning("{}", why);
        if (atlas) SDL_FillRect(atlas, nullptr, 0);
        glyphs.Clear();
        shelfX = shelfY = shelfH = 0;
        atlasReset = true;
        // Pictures with text show the old atlas's letters: they are made again from the next frame on.
        ++pictureGeneration;
    }

    SDL_Texture* backdropTexture = nullptr;
    int backdropW = 0, backdropH = 0;
    bool backdropUnsupported = false;

    // ---- cached pictures ----------------------------------------------------------------------------------
    // A picture holds a part of the frame drawn once into a texture; it is drawn again only when its
    // triangles change, and otherwise copied, which the software renderer does many times faster.
    static constexpr size_t MAX_PICTURES = 1024;
    static constexpr int64_t MAX_PICTURE_PIXELS = 12 << 20;
    struct Picture {
        uint64_t digest = 0;
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
        uint64_t lastUsed = 0;
        bool pending = false;  // drawn at the next Draw, after the glyph atlas is uploaded
        DrawList part;         // the triangles, kept until drawn
        Picture() : part(0) {}
    };
    std::vector<Picture> pictures;
    std::unordered_map<uint64_t, int> pictureByDigest;
    int64_t picturePixels = 0;
    uint64_t frameNumber = 1;
    uint64_t pictureGeneration = 0;  // changes when the glyph atlas starts over
    // Only a software renderer gains from pictures; a graphics card draws the triangles faster than it
    // switches targets, so there the parts are drawn as they are.
    bool picturesUnsupported = false;
    std::vector<SDL_Vertex> pictureVertices;

    /// The picture for `digest` (w × h pixels), made and queued for drawing from `part` when new; -1 when
    /// no picture can be made.
    int PictureFor(uint64_t digest, int w, int h, const DrawList& part, Vector2 shift) {
        if (auto it = pictureByDigest.find(digest); it != pictureByDigest.end()) {
            pictures[static_cast<size_t>(it->second)].lastUsed = frameNumber;
            return it->second;
        }
        if (picturesUnsupported) return -1;
        EvictPictures(static_cast<int64_t>(w) * h);
        SDL_Texture* texture =
            SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, w, h);
        if (!texture) {
            log::Warning("No cached pictures ({}); their parts are drawn every frame", SDL_GetError());
            picturesUnsupported = true;
            return -1;
        }
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        int index = -1;
        for (size_t i = 0; i < pictures.size() && index < 0; ++i)
            if (!pictures[i].texture) index = static_cast<int>(i);
        if (index < 0) {
            index = static_cast<int>(pictures.size());
            pictures.emplace_back();
        }
        Picture& p = pictures[static_cast<size_t>(index)];
        p.digest = digest;
        p.texture = texture;
        p.w = w;
        p.h = h;
        p.lastUsed = frameNumber;
        p.pending = true;
        p.part.Clear();
        p.part.vertices.reserve(part.vertices.size());
        for (const Vertex& v : part.vertices) p.part.vertices.push_back({v.position + shift, v.color, v.uv});
        p.part.indices = part.indices;
        p.part.batches = part.batches;
        picturePixels += static_cast<int64_t>(w) * h;
        pictureByDigest[digest] = index;
        return index;
    }

    /// Frees the pictures used longest ago, never one of this frame, until `more` pixels fit.
    void EvictPictures(int64_t more) {
        size_t live = pictureByDigest.size();
        while (live > 0 && (live >= MAX_PICTURES || picturePixels + more > MAX_PICTURE_PIXELS)) {
            int oldest = -1;
            for (size_t i = 0; i < pictures.size(); ++i)
                if (pictures[i].texture && pictures[i].lastUsed < frameNumber &&
                    (oldest < 0 || pictures[i].lastUsed < pictures[static_cast<size_t>(oldest)].lastUsed))
                    oldest = static_cast<int>(i);
            if (oldest < 0) return;
            FreePicture(pictures[static_cast<size_t>(oldest)]);
            --live;
        }
    }

    void FreePicture(Picture& p) {
        pictureByDigest.erase(p.digest);
        SDL_DestroyTexture(p.texture);
        p.texture = nullptr;
        p.pending = false;
        picturePixels -= static_cast<int64_t>(p.w) * p.h;
    }

    /// Draws the pictures made since the last Draw into their textures.
    void DrawPendingPictures() {
        for (Picture& p : pictures) {
            if (!p.pending || !p.texture) continue;
            p.pending = false;
            SDL_SetRenderTarget(renderer, p.texture);
            SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
            SDL_RenderClear(renderer);
            auto& out = pictureVertices;
            out.clear();
            for (const auto& v : p.part.vertices)
                out.push_back({{v.position.x, v.position.y}, ToSdl(v.color), {v.uv.x, v.uv.y}});
            for (const auto& b : p.part.batches) {
                if (b.indexCount <= 0) continue;
                const int32_t* idx = p.part.indices.data() + b.firstIndex;
                if (b.texture == 0) {
                    if (!atlasTexture) continue;
                    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
                    SDL_RenderGeometry(renderer, atlasTexture, out.data(), static_cast<int>(out.size()), idx,
                                       b.indexCount);
                } else if (b.texture == DrawList::NO_TEXTURE) {
                    DrawShapes(out, idx, b.indexCount);
                }
            }
            SealOpaque(p);
            SDL_SetRenderTarget(renderer, nullptr);
            SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
            p.part.Clear();
        }
    }

    /// Blending over an opaque pixel leaves it a little short of opaque (the blitters' rounding), and the
    /// copy would then let the frame through: what is nearly opaque is made opaque again.
    std::vector<uint32_t> picturePixels32;
    void SealOpaque(const Picture& p) {
        picturePixels32.resize(static_cast<size_t>(p.w) * p.h);
        if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, picturePixels32.data(),
                                 p.w * 4) != 0)
            return;
        bool changed = false;
        for (uint32_t& px : picturePixels32) {
            auto* c = reinterpret_cast<uint8_t*>(&px);
            if (c[3] >= 240 && c[3] != 255) {
                c[3] = 255;
                changed = true;
            }
        }
        if (changed) SDL_UpdateTexture(p.texture, nullptr, picturePixels32.data(), p.w * 4);
    }

    /// Copies the pictures of a picture batch's quads (those reaching into `clip` when given).
    void CopyPictures(const DrawList& list, const DrawList::Batch& b, const SDL_Rect* clip) {
        const size_t index = static_cast<size_t>(b.texture - DrawList::FIRST_PICTURE);
        if (index >= pictures.size() || !pictures[index].texture) return;
        const Picture& p = pictures[index];
        for (int32_t q = 0; q + 5 < b.indexCount; q += 6) {
            // Corners 0 and 2 of the quad: where it goes and which part of the picture (all of it unless
            // a mask cut the quad).
            const Vertex& a =
                list.vertices[static_cast<size_t>(list.indices[static_cast<size_t>(b.firstIndex + q)])];
            const Vertex& c =
                list.vertices[static_cast<size_t>(list.indices[static_cast<size_t>(b.firstIndex + q + 2)])];
            const int x = static_cast<int>(std::lround(a.position.x)),
                      y = static_cast<int>(std::lround(a.position.y));
            const SDL_Rect dst{x, y, static_cast<int>(std::lround(c.position.x)) - x,
                               static_cast<int>(std::lround(c.position.y)) - y};
            const int sx = static_cast<int>(std::lround(a.uv.x * static_cast<float>(p.w)));
            const int sy = static_cast<int>(std::lround(a.uv.y * static_cast<float>(p.h)));
            const SDL_Rect src{sx, sy, static_cast<int>(std::lround(c.uv.x * static_cast<float>(p.w))) - sx,
                               static_cast<int>(std::lround(c.uv.y * static_cast<float>(p.h))) - sy};
            if (dst.w <= 0 || dst.h <= 0 || src.w <= 0 || src.h <= 0) continue;
            if (clip && !SDL_HasIntersection(&dst, clip)) continue;
            SDL_RenderCopy(renderer, p.texture, &src, &dst);
        }
    }

    /// Draws `list`'s batches to the current target.
    void DrawBatches(const DrawList& list) {
        Convert(list);
        DrawConverted(list);
    }

    void Convert(const DrawList& list) {
        auto& out = sdlVertices;
        out.clear();
        for (const auto& v : list.vertices)
            out.push_back({{v.position.x, v.position.y}, ToSdl(v.color), {v.uv.x, v.uv.y}});
    }

    /// Draws the batches of `list` whose vertices `Convert` has made.
    void DrawConverted(const DrawList& list) {
        auto& out = sdlVertices;
        for (const auto& b : list.batches) {
            if (b.indexCount <= 0) continue;
            if (b.texture >= DrawList::FIRST_PICTURE) {
                SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
                CopyPictures(list, b, nullptr);
                continue;
            }
            SDL_Texture* tex = b.texture == 0 ? atlasTexture : nullptr;
            if (b.texture == 0 && !tex) continue;  // text without an atlas is not drawn (the error is logged)
            if (tex) {
                SDL_RenderGeometry(renderer, tex, out.data(), static_cast<int>(out.size()),
                                   list.indices.data() + b.firstIndex, b.indexCount);
                continue;
            }
            DrawShapes(list.indices.data() + b.firstIndex, b.indexCount);
        }
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    }

    void DrawShapes(const int32_t* indices, int32_t count) { DrawShapes(sdlVertices, indices, count); }
    /// Draws untextured triangles in runs: opaque ones without blending, which looks the same but spares
    /// the software renderer a scratch picture per blended triangle, the rest blended; an upright opaque
    /// rectangle of one colour (two triangles a-b-c, a-c-d) is filled as a rectangle, the same pixels at a
    /// fraction of the cost.
    void DrawShapes(const std::vector<SDL_Vertex>& out, const int32_t* indices, int32_t count) {
        auto opaque = [&](int32_t t) {
            return out[indices[t]].color.a == 255 && out[indices[t + 1]].color.a == 255 &&
                   out[indices[t + 2]].color.a == 255;
        };
        auto same = [](const SDL_Color& a, const SDL_Color& b) {
            return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
        };
        // The rectangle of the triangles at t and t + 3, if they make one.
        // The pixels SDL's own rasterizer gives an upright opaque rectangle of at least a pixel each way:
        // from the floor of its low edges, its size cut to whole pixels (checked pixel for pixel).
        auto rectangle = [&](int32_t t, SDL_Rect& r) {
            if (t + 5 >= count || indices[t + 3] != indices[t] || indices[t + 4] != indices[t + 2])
                return false;
            const SDL_Vertex &a = out[indices[t]], &b = out[indices[t + 1]], &c = out[indices[t + 2]],
                             &d = out[indices[t + 5]];
            if (a.color.a != 255 || !same(a.color, b.color) || !same(a.color, c.color) ||
                !same(a.color, d.color))
                return false;
            const bool upright = (a.position.y == b.position.y && b.position.x == c.position.x &&
                                  c.position.y == d.position.y && d.position.x == a.position.x) ||
                                 (a.position.x == b.position.x && b.position.y == c.position.y &&
                                  c.position.x == d.position.x && d.position.y == a.position.y);
            const float w = std::abs(c.position.x - a.position.x), h = std::abs(c.position.y - a.position.y);
            if (!upright || w < 1 || h < 1) return false;
            r.x = static_cast<int>(std::floor(std::min(a.position.x, c.position.x)));
            r.y = static_cast<int>(std::floor(std::min(a.position.y, c.position.y)));
            r.w = static_cast<int>(w);
            r.h = static_cast<int>(h);
            return true;
        };
        SDL_Rect rect{};
        for (int32_t first = 0; first + 2 < count;) {
            if (rectangle(first, rect)) {
                const SDL_Color& c = out[indices[first]].color;
                SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
                SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a);
                if (rect.w > 0 && rect.h > 0) SDL_RenderFillRect(renderer, &rect);
                first += 6;
                continue;
            }
            bool runOpaque = opaque(first);
            int32_t end = first + 3;
            while (end + 2 < count && opaque(end) == runOpaque && !rectangle(end, rect)) end += 3;
            SDL_SetRenderDrawBlendMode(renderer, runOpaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
            SDL_RenderGeometry(renderer, nullptr, out.data(), static_cast<int>(out.size()), indices + first,
                               end - first);
            first = end;
        }
    }

    // ---- partial redraws ----------------------------------------------------------------------------------
    // The off-screen picture stays from one frame to the next, so only the region where this frame's
    // triangles differ from the last frame's is drawn again: outside it every pixel is covered by the same
    // triangles in the same order, and so comes out the same.
    struct Tri {
        uint64_t key;
        float x0, y0, x1, y1;  // bounds in pixels
    };
    std::vector<Tri> tris, lastTris;
    std::vector<uint64_t> slotKeys;
    std::vector<int32_t> slotIndex;  // index into lastTris; -1 for a key met twice
    std::vector<uint8_t> matched;
    std::vector<int32_t> scratchIndices;
    bool frameKept = false;  // the target holds the picture of lastTris over keptClear and keptBackdrop
    uint64_t keptBackdrop = 0;
    SDL_Color keptClear{};
    bool atlasReset = false;  // glyphs moved: old triangles may now show other letters

    /// Fills `tris` from the converted vertices of `list`, in drawing order.
    void CollectTriangles(const DrawList& list) {
        tris.clear();
        // The two lists trade places every frame: both grow together, once, to twice what is needed, so a
        // frame that draws a little more than the last does not allocate.
        if (const size_t need = list.indices.size() / 3;
            tris.capacity() < need || lastTris.capacity() < need) {
            tris.reserve(need * 2);
            lastTris.reserve(need * 2);
        }
        const auto& out = sdlVertices;
        for (const auto& b : list.batches) {
            const bool text = b.texture == 0;
            if (b.indexCount <= 0 || (text && !atlasTexture)) continue;
            const int32_t* idx = list.indices.data() + b.firstIndex;
            // A picture's quad is the same only with the same picture in it.
            uint64_t seed = text ? 0x9e3779b97f4a7c15ull : 14695981039346656037ull;
            if (b.texture >= DrawList::FIRST_PICTURE) {
                const size_t index = static_cast<size_t>(b.texture - DrawList::FIRST_PICTURE);
                seed ^= index < pictures.size() ? pictures[index].digest * 0xff51afd7ed558ccdull : 1;
            }
            for (int32_t t = 0; t + 2 < b.indexCount; t += 3) {
                uint64_t h = seed;
                Tri tri{0, 1e30f, 1e30f, -1e30f, -1e30f};
                for (int k = 0; k < 3; ++k) {
                    const SDL_Vertex& v = out[idx[t + k]];
                    const auto* p = reinterpret_cast<const unsigned char*>(&v);
                    for (size_t i = 0; i < sizeof v; ++i) h = (h ^ p[i]) * 1099511628211ull;
                    tri.x0 = std::min(tri.x0, v.position.x);
                    tri.y0 = std::min(tri.y0, v.position.y);
                    tri.x1 = std::max(tri.x1, v.position.x);
                    tri.y1 = std::max(tri.y1, v.position.y);
                }
                tri.key = h;
                tris.push_back(tri);
            }
        }
    }

    /// The region where `tris` and `lastTris` differ (empty when they are the same), in whole pixels
    /// clamped to the w × h picture.
    SDL_Rect ChangedRegion(int w, int h) {
        size_t cap = 16;
        while (cap < lastTris.size() * 2) cap <<= 1;
        if (slotKeys.capacity() < cap) {  // grown a step ahead, as the triangle lists are
            slotKeys.reserve(cap * 2);
            slotIndex.reserve(cap * 2);
        }
        if (matched.capacity() < lastTris.size()) matched.reserve(lastTris.capacity());
        slotKeys.assign(cap, 0);
        slotIndex.assign(cap, -2);  // -2: empty
        const size_t mask = cap - 1;
        for (size_t i = 0; i < lastTris.size(); ++i) {
            size_t s = lastTris[i].key & mask;
            while (slotIndex[s] != -2 && slotKeys[s] != lastTris[i].key) s = (s + 1) & mask;
            slotIndex[s] = slotIndex[s] == -2 ? static_cast<int32_t>(i) : -1;
            slotKeys[s] = lastTris[i].key;
        }
        matched.assign(lastTris.size(), 0);
        float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
        auto grow = [&](const Tri& t) {
            x0 = std::min(x0, t.x0);
            y0 = std::min(y0, t.y0);
            x1 = std::max(x1, t.x1);
            y1 = std::max(y1, t.y1);
        };
        int32_t last = -1;
        for (const Tri& t : tris) {
            size_t s = t.key & mask;
            while (slotIndex[s] != -2 && slotKeys[s] != t.key) s = (s + 1) & mask;
            int32_t old = slotIndex[s] >= 0 && slotKeys[s] == t.key ? slotIndex[s] : -1;
            // Kept only when it was there before and keeps its order among the kept ones.
            if (old > last) {
                matched[old] = 1;
                last = old;
            } else {
                grow(t);
            }
        }
        for (size_t i = 0; i < lastTris.size(); ++i)
            if (!matched[i]) grow(lastTris[i]);
        if (x1 < x0) return {0, 0, 0, 0};
        int left = std::max(0, static_cast<int>(std::floor(x0)) - 2);
        int top = std::max(0, static_cast<int>(std::floor(y0)) - 2);
        int right = std::min(w, static_cast<int>(std::ceil(x1)) + 2);
        int bottom = std::min(h, static_cast<int>(std::ceil(y1)) + 2);
        if (right <= left || bottom <= top) return {0, 0, 0, 0};
        return {left, top, right - left, bottom - top};
    }

    /// Draws, clipped to `r`, the triangles of `list` that reach into it, over the clear colour and the
    /// backdrop picture.
    void RedrawRegion(const DrawList& list, const SDL_Rect& r, SDL_Color clear, bool withBackdrop) {
        SDL_RenderSetClipRect(renderer, &r);
        if (withBackdrop && backdropTexture) {
            SDL_RenderCopy(renderer, backdropTexture, &r, &r);  // opaque: it replaces the clear
        } else {
            SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(renderer, clear.r, clear.g, clear.b, 255);
            SDL_RenderFillRect(renderer, &r);
        }
        const float rx0 = static_cast<float>(r.x), ry0 = static_cast<float>(r.y);
        const float rx1 = rx0 + r.w, ry1 = ry0 + r.h;
        size_t tri = 0;
        for (const auto& b : list.batches) {
            const bool text = b.texture == 0;
            if (b.indexCount <= 0 || (text && !atlasTexture)) continue;
            if (b.texture >= DrawList::FIRST_PICTURE) {
                tri += static_cast<size_t>(b.indexCount / 3);
                SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
                CopyPictures(list, b, &r);
                continue;
            }
            scratchIndices.clear();
            const int32_t* idx = list.indices.data() + b.firstIndex;
            for (int32_t t = 0; t + 2 < b.indexCount; t += 3, ++tri) {
                const Tri& q = tris[tri];
                if (q.x1 < rx0 - 1 || q.x0 > rx1 + 1 || q.y1 < ry0 - 1 || q.y0 > ry1 + 1) continue;
                scratchIndices.insert(scratchIndices.end(), idx + t, idx + t + 3);
            }
            if (scratchIndices.empty()) continue;
            if (text) {
                SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
                SDL_RenderGeometry(renderer, atlasTexture, sdlVertices.data(),
                                   static_cast<int>(sdlVertices.size()), scratchIndices.data(),
                                   static_cast<int>(scratchIndices.size()));
            } else {
                DrawShapes(scratchIndices.data(), static_cast<int32_t>(scratchIndices.size()));
            }
        }
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        SDL_RenderSetClipRect(renderer, nullptr);
    }

    /// Redraws the cached backdrop picture over `clear`; false (logged once) when no target texture exists.
    bool RenderBackdrop(const DrawList& list, int w, int h, SDL_Color clear) {
        if (!backdropTexture || backdropW != w || backdropH != h) {
            for (Picture& p : pictures)
                if (p.texture) SDL_DestroyTexture(p.texture);
            if (backdropTexture) SDL_DestroyTexture(backdropTexture);
            backdropTexture =
                SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, w, h);
            backdropW = w;
            backdropH = h;
            if (!backdropTexture) {
                log::Warning("No backdrop picture ({}); the backdrop is drawn every frame", SDL_GetError());
                backdropUnsupported = true;
                DrawBatches(list);
                return false;
            }
            // The picture starts from an opaque clear, so it is opaque everywhere: copied without
            // blending, it replaces the frame's clear as well (one pass over the screen instead of two,
            // and no read of the pixels beneath, which a software rasteriser pays for dearly).
            SDL_SetTextureBlendMode(backdropTexture, SDL_BLENDMODE_NONE);
        }
        SDL_SetRenderTarget(renderer, backdropTexture);
        SDL_SetRenderDrawColor(renderer, clear.r, clear.g, clear.b, 255);
        SDL_RenderClear(renderer);
        DrawBatches(list);
        SDL_SetRenderTarget(renderer, nullptr);
        return true;
    }

    void Upload() {
        if (!atlasDirty || !atlasTexture) return;
        SDL_UpdateTexture(atlasTexture, nullptr, atlas->pixels, atlas->pitch);
        atlasDirty = false;
    }
};

}  // namespace platform
