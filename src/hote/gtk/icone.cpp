// The default window icon: 32 × 32 RGBA drawn at start (a rounded tile with a "Q"), used by every window
// that sets none of its own.

#include <array>
#include <cmath>

#include "hote/gtk/hote_gtk.hpp"

namespace hote_gtk {

void installer_icone_par_defaut() {
    constexpr int cote = 32;
    static std::array<guchar, cote * cote * 4> pixels{};
    for (int y = 0; y < cote; ++y) {
        for (int x = 0; x < cote; ++x) {
            const double dx = x - 15.5, dy = y - 15.5;
            const double rayon = std::sqrt(dx * dx + dy * dy);
            const bool tuile = std::max(std::abs(dx), std::abs(dy)) < 15.0;
            const bool anneau = rayon > 7.0 && rayon < 11.0;
            const bool queue = x > 17 && y > 17 && std::abs(dx - dy) < 2.0 && rayon < 15.0;
            guchar* p = &pixels[static_cast<std::size_t>((y * cote + x) * 4)];
            if (anneau || queue) {
                p[0] = 0x22, p[1] = 0xd3, p[2] = 0xee, p[3] = 0xff;
            } else if (tuile) {
                p[0] = 0x12, p[1] = 0x12, p[2] = 0x1a, p[3] = 0xff;
            }
        }
    }
    GdkPixbuf* icone = gdk_pixbuf_new_from_data(pixels.data(), GDK_COLORSPACE_RGB, TRUE, 8, cote, cote, cote * 4,
                                                nullptr, nullptr);
    gtk_window_set_default_icon(icone);
    g_object_unref(icone);
}

}  // namespace hote_gtk
