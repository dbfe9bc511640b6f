// Renders the application icon from the game's own art (the framed icon of a high-tier bow) at the sizes
// given, through the off-screen renderer. Usage: quiver_icon OUT_DIR SIZE... (writes OUT_DIR/SIZE.png).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "items/item_art.h"
#include "platform/graphics.h"
#include "platform/log.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s OUT_DIR SIZE...\n", argv[0]);
        return 2;
    }
    platform::log::SetQuiet(true);
    platform::Mesh icon;
    if (!ItemArt::DrawIcon("bow", "bow_90_e2", icon)) {
        std::fprintf(stderr, "the icon art could not be drawn\n");
        return 1;
    }
    for (int i = 2; i < argc; ++i) {
        const int size = std::atoi(argv[i]);
        if (size < 16 || size > 1024) {
            std::fprintf(stderr, "size %s must be 16 to 1024 pixels\n", argv[i]);
            return 2;
        }
        auto graphics = platform::Graphics::Offscreen(size, size);
        if (!graphics) return 1;
        graphics->Clear(platform::Color::Clear());
        platform::DrawList list;
        // The art lives in [-0.5, 0.5]² with y up; the picture's rows run down.
        const float s = static_cast<float>(size);
        list.AddMesh(icon, platform::Color::White(), [s](platform::Vector2 p) {
            return platform::Vector2{(p.x + 0.5f) * s, (0.5f - p.y) * s};
        });
        graphics->Draw(list);
        const std::string path = std::string(argv[1]) + "/" + std::to_string(size) + ".png";
        if (!graphics->SavePng(path)) return 1;
    }
    return 0;
}
