/*
 * Paints each frame's draw list with as little work as it can. Clear only notes a colour; Draw
 * uploads new glyphs, fills queued pictures, then leaves the frame alone, repaints one changed
 * rectangle or paints everything, and Present shows the result. The choice rests on digests and on
 * the triangles remembered from the last painted frame, so Invalidate is needed when the shown
 * picture can no longer be relied on. AppendPicture belongs to building the list, before Draw,
 * because it queues the textures that Draw fills.
 */
#include "platform/graphics.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "platform/graphics_impl.h"
#include "platform/log.h"

namespace platform {

// ---- Graphics -------------------------------------------------------------------------------------------

Graphics::~Graphics() = default;

std::unique_ptr<Graphics> Graphics::ForWindow(SDL_Window* window) {
    std::unique_ptr<Graphics> g(new Graphics());
    g->impl = std::make_unique<Impl>();
    g->impl->renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    // Software is the fallback when no accelerated renderer can be made. On the early returns
    // below, Impl's destructor releases whatever was created.
    if (!g->impl->renderer) g->impl->renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!g->impl->renderer) {
        log::Error("No renderer for the window: {}", SDL_GetError());
        return nullptr;
    }
    // The output size is in pixels, which can differ from the window's own size on high-density
    // displays.
    SDL_GetRendererOutputSize(g->impl->renderer, &g->width, &g->height);
    if (!g->impl->Init()) return nullptr;
    return g;
}

void Graphics::Resized() {
    if (impl->target == nullptr) SDL_GetRendererOutputSize(impl->renderer, &width, &height);
}

std::unique_ptr<Graphics> Graphics::Offscreen(int width, int height) {
    std::unique_ptr<Graphics> g(new Graphics());
    g->impl = std::make_unique<Impl>();
    g->impl->target = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!g->impl->target) {
        log::Error("No off-screen surface: {}", SDL_GetError());
        return nullptr;
    }
    // The renderer paints straight into `target`, so the surface has to outlive it; Impl's
    // destructor frees them in that order.
    g->impl->renderer = SDL_CreateSoftwareRenderer(g->impl->target);
    if (!g->impl->renderer) {
        log::Error("No software renderer: {}", SDL_GetError());
        return nullptr;
    }
    g->width = width;
    g->height = height;
    if (!g->impl->Init()) return nullptr;
    return g;
}

namespace {
// FNV-1a over the bytes of `data`, continuing from `h`.
uint64_t Digest(uint64_t h, const void* data, size_t bytes) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < bytes; ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

// Covers indices and batches as well as vertices, so a change in drawing order or texture alone
// gives another digest.
uint64_t ListDigest(uint64_t h, const DrawList& list) {
    h = Digest(h, list.vertices.data(), list.vertices.size() * sizeof(Vertex));
    h = Digest(h, list.indices.data(), list.indices.size() * sizeof(int32_t));
    return Digest(h, list.batches.data(), list.batches.size() * sizeof(DrawList::Batch));
}
}  // namespace

void Graphics::Clear(Color color) {
    // The clear waits for Draw, which may find the frame unchanged and leave the shown one in place.
    clearColor = color;
    pendingClear = true;
}

void Graphics::Draw(const DrawList& list, const DrawList* backdrop) {
    // Glyphs go up first because the pending pictures sample the atlas texture.
    impl->Upload();
    impl->DrawPendingPictures();
    // Pictures looked up while this list was built carry the old number. Moving on makes them
    // evictable for the next frame, but not before this one is drawn.
    ++impl->frameNumber;
    bool hasBackdrop = backdrop && !backdrop->indices.empty();
    uint64_t backHash = 0;
    if (hasBackdrop) {
        // Clear colour and size are part of the key because the cached backdrop has both baked in.
        // The final `| 1` keeps the value from being 0, which stands for no backdrop here and for
        // no valid picture in backdropDigest.
        uint64_t h = Digest(14695981039346656037ull, &clearColor, sizeof clearColor);
        h = Digest(Digest(h, &width, sizeof width), &height, sizeof height);
        backHash = ListDigest(h, *backdrop) | 1;
    }
    if (skipUnchanged) {
        uint64_t h = Digest(14695981039346656037ull, &clearColor, sizeof clearColor);
        h = Digest(h, &width, sizeof width);
        h = Digest(h, &height, sizeof height);
        // Mixing in backHash makes a change in the backdrop alone count as a changed frame.
        h = Digest(ListDigest(h, list), &backHash, sizeof backHash);
        h |= 1;  // never 0, which means "draw the next frame"
        skipped = h == lastDigest;
        lastDigest = h;
        if (skipped) {
            lastDrawnPixels = 0;
            return;
        }
    }
    SDL_Color c = ToSdl(clearColor);
    if (hasBackdrop && !impl->backdropUnsupported && backHash != backdropDigest)
        backdropDigest = impl->RenderBackdrop(*backdrop, width, height, c) ? backHash : 0;
    // Has to follow RenderBackdrop, which converts the backdrop into the same vertex buffer.
    impl->Convert(list);
    // Only the off-screen picture is certain to hold the last frame (a window's buffers are swapped).
    // A Draw without a Clear before it paints over the picture, so it is never partial.
    const bool partialPossible =
        impl->target && pendingClear && (!hasBackdrop || (!impl->backdropUnsupported && backdropDigest));
    // Reads the vertices that Convert has just made, so the order matters.
    if (partialPossible) impl->CollectTriangles(list);
    // The clear's alpha is not compared, since the clear is painted with alpha 255 anyway.
    const bool sameBase = impl->frameKept && !impl->atlasReset && impl->keptBackdrop == backHash &&
                          impl->keptClear.r == c.r && impl->keptClear.g == c.g && impl->keptClear.b == c.b;
    // Cleared only after sameBase has read it, so one whole repaint follows when the glyphs have
    // moved.
    impl->atlasReset = false;
    if (partialPossible && sameBase) {
        // On an 800 × 600 picture, a 100 × 50 change repaints 5,000 pixels instead of 480,000.
        SDL_Rect r = impl->ChangedRegion(width, height);
        // A change that reaches over the whole screen is drawn whole.
        if (static_cast<int64_t>(r.w) * r.h < static_cast<int64_t>(width) * height) {
            // An empty region paints nothing and LastDrawnPixels becomes 0.
            if (r.w > 0 && r.h > 0) impl->RedrawRegion(list, r, c, hasBackdrop);
            // This frame's triangles become the baseline for the next comparison. The kept clear
            // colour and backdrop already match, so they stay.
            std::swap(impl->tris, impl->lastTris);
            pendingClear = false;
            lastDrawnPixels = static_cast<int64_t>(r.w) * r.h;
            return;
        }
    }
    const bool backdropCovers = hasBackdrop && !impl->backdropUnsupported && impl->backdropTexture;
    // The backdrop picture is opaque and as large as the frame, so clearing under it would be
    // wasted.
    if (pendingClear && !backdropCovers) {
        SDL_SetRenderDrawColor(impl->renderer, c.r, c.g, c.b, 255);
        SDL_RenderClear(impl->renderer);
    }
    pendingClear = false;
    if (hasBackdrop && impl->backdropUnsupported) {
        impl->DrawBatches(*backdrop);
        // DrawBatches has just overwritten the shared vertex buffer with the backdrop, so `list`
        // is converted again.
        impl->Convert(list);
    } else if (hasBackdrop && impl->backdropTexture) {
        SDL_RenderCopy(impl->renderer, impl->backdropTexture, nullptr, nullptr);
    }
    impl->DrawConverted(list);
    lastDrawnPixels = static_cast<int64_t>(width) * height;
    // False when no triangles were collected, which stops the next frame from being compared with
    // an outdated list.
    impl->frameKept = partialPossible;
    if (partialPossible) {
        std::swap(impl->tris, impl->lastTris);
        impl->keptBackdrop = backHash;
        impl->keptClear = c;
    }
}

void Graphics::Invalidate() {
    // Frame digests have their lowest bit set, so 0 matches none of them.
    lastDigest = 0;
    impl->frameKept = false;
}

void Graphics::Present() {
    // A skipped Draw put nothing in the back buffer, and presenting it could show undefined
    // contents.
    if (skipped) return;
    SDL_RenderPresent(impl->renderer);
}

bool Graphics::SavePng(const std::string& path) {
    // The off-screen surface belongs to Impl and is written directly; only the copy read back from
    // a window is freed here.
    SDL_Surface* shot = impl->target;
    bool owned = false;
    if (!shot) {
        shot = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
        if (!shot || SDL_RenderReadPixels(impl->renderer, nullptr, SDL_PIXELFORMAT_RGBA32, shot->pixels,
                                          shot->pitch) != 0) {
            log::Error("Screenshot could not be read: {}", SDL_GetError());
            if (shot) SDL_FreeSurface(shot);
            return false;
        }
        owned = true;
    }
    std::error_code ec;
    auto parent = std::filesystem::path(path).parent_path();
    // At most the file's own folder is made: a mistyped path must not leave a tree of folders behind.
    if (!parent.empty() && !std::filesystem::is_directory(parent, ec))
        std::filesystem::create_directory(parent, ec);
    bool ok = IMG_SavePNG(shot, path.c_str()) == 0;
    if (!ok) log::Error("Screenshot {} could not be written: {}", path, IMG_GetError());
    if (owned) SDL_FreeSurface(shot);
    return ok;
}

bool Graphics::SetAsWindowIcon(SDL_Window* window) {
    if (!impl->target || !window) return false;
    SDL_SetWindowIcon(window, impl->target);
    return true;
}

Color Graphics::ReadPixel(int x, int y) {
    Uint32 px = 0;
    SDL_Rect r{x, y, 1, 1};
    if (SDL_RenderReadPixels(impl->renderer, &r, SDL_PIXELFORMAT_RGBA32, &px, 4) != 0) return Color::Clear();
    // RGBA32 means the bytes lie as red, green, blue, alpha in memory on either byte order, so
    // they are read one by one.
    auto* b = reinterpret_cast<Uint8*>(&px);
    return {b[0] / 255.0f, b[1] / 255.0f, b[2] / 255.0f, b[3] / 255.0f};
}

void Graphics::AppendPicture(DrawList& list, const DrawList& part, Vector2 offset) {
    // Without vertices the bounds below would keep their huge starting values.
    if (part.vertices.empty()) return;
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (const Vertex& v : part.vertices) {
        x0 = std::min(x0, v.position.x);
        y0 = std::min(y0, v.position.y);
        x1 = std::max(x1, v.position.x);
        y1 = std::max(y1, v.position.y);
    }
    const float left = std::floor(x0), top = std::floor(y0);
    // Bounds from 10.3 to 20.6 give left 10 and a width of 21 - 10 + 1 = 12, one spare column past
    // the rounded edge.
    const int w = static_cast<int>(std::ceil(x1) - left) + 1, h = static_cast<int>(std::ceil(y1) - top) + 1;
    uint64_t digest = ListDigest(14695981039346656037ull, part);
    // The generation changes when the glyph atlas starts over, so the same triangles then get a
    // new picture with the current letters.
    const float frame[3] = {left, top, static_cast<float>(impl->pictureGeneration)};
    digest = Digest(Digest(digest, frame, sizeof frame), &w, sizeof w);
    digest = Digest(digest, &h, sizeof h) | 1;
    // The shift moves the part's top-left pixel to the picture's origin. Parts over 4096 pixels
    // either way take the same path as a failed picture.
    const int picture =
        w > 0 && h > 0 && w <= 4096 && h <= 4096 ? impl->PictureFor(digest, w, h, part, {-left, -top}) : -1;
    if (picture < 0) {
        // The part's indices count from its own first vertex: with 100 vertices already in the
        // list, its index 3 becomes 103.
        const int32_t base = static_cast<int32_t>(list.vertices.size());
        for (const Vertex& v : part.vertices) list.vertices.push_back({v.position + offset, v.color, v.uv});
        for (const auto& b : part.batches) {
            list.Begin(b.texture);
            for (int32_t i = 0; i < b.indexCount; ++i)
                list.indices.push_back(base + part.indices[static_cast<size_t>(b.firstIndex + i)]);
            list.Close();
        }
        return;
    }
    // One quad, its first corner at the picture's top-left pixel.
    const int32_t base = list.Begin(DrawList::FIRST_PICTURE + picture);
    const Vector2 at{left + offset.x, top + offset.y};
    const Color white = Color::White();
    list.vertices.push_back({at, white, {0, 0}});
    list.vertices.push_back({at + Vector2{static_cast<float>(w), 0}, white, {1, 0}});
    list.vertices.push_back({at + Vector2{static_cast<float>(w), static_cast<float>(h)}, white, {1, 1}});
    list.vertices.push_back({at + Vector2{0, static_cast<float>(h)}, white, {0, 1}});
    // CopyPictures takes the first and third index of each six as opposite corners, so this order
    // must stay.
    for (int32_t i : {0, 1, 2, 0, 2, 3}) list.indices.push_back(base + i);
    list.Close();
}

size_t Graphics::PictureCount() const {
    return impl->pictureByDigest.size();
}

}  // namespace platform
