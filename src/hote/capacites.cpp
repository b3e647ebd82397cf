#include "hote/capacites.hpp"

#include <algorithm>
#include <array>

#include <fmt/format.h>

#include "hote/canaux_sync.hpp"

namespace capacites {
namespace {

// The operations granted to the main window: the default sets of the core facilities, five added window
// operations, the dialogs, the file system's reads (with an empty path scope: no path is granted), the
// settings store and the vault. Everything else is refused, e.g. "plugin:window|minimize" or the vault's
// "destroy". The broadcast window gets far less (below).
constexpr std::string_view liste[] = {
    // app
    "plugin:app|bundle_type", "plugin:app|identifier", "plugin:app|name", "plugin:app|register_listener",
    "plugin:app|remove_listener", "plugin:app|supports_multiple_windows", "plugin:app|version",
    "plugin:app|host_version",
    // event
    "plugin:event|emit", "plugin:event|emit_to", "plugin:event|listen", "plugin:event|unlisten",
    // image
    "plugin:image|from_bytes", "plugin:image|from_path", "plugin:image|new", "plugin:image|rgba",
    "plugin:image|size",
    // menu
    "plugin:menu|append", "plugin:menu|create_default", "plugin:menu|get", "plugin:menu|insert",
    "plugin:menu|is_checked", "plugin:menu|is_enabled", "plugin:menu|items", "plugin:menu|new",
    "plugin:menu|popup", "plugin:menu|prepend", "plugin:menu|remove", "plugin:menu|remove_at",
    "plugin:menu|set_accelerator", "plugin:menu|set_as_app_menu", "plugin:menu|set_as_help_menu_for_nsapp",
    "plugin:menu|set_as_window_menu", "plugin:menu|set_as_windows_menu_for_nsapp", "plugin:menu|set_checked",
    "plugin:menu|set_enabled", "plugin:menu|set_icon", "plugin:menu|set_text", "plugin:menu|text",
    // path
    "plugin:path|basename", "plugin:path|dirname", "plugin:path|extname", "plugin:path|is_absolute",
    "plugin:path|join", "plugin:path|normalize", "plugin:path|resolve", "plugin:path|resolve_directory",
    // resources
    "plugin:resources|close",
    // tray
    "plugin:tray|get_by_id", "plugin:tray|new", "plugin:tray|remove_by_id", "plugin:tray|set_icon",
    "plugin:tray|set_icon_as_template", "plugin:tray|set_icon_with_as_template", "plugin:tray|set_menu",
    "plugin:tray|set_show_menu_on_left_click", "plugin:tray|set_temp_dir_path", "plugin:tray|set_title",
    "plugin:tray|set_tooltip", "plugin:tray|set_visible",
    // webview
    "plugin:webview|get_all_webviews", "plugin:webview|internal_toggle_devtools",
    "plugin:webview|webview_position", "plugin:webview|webview_size",
    // window: default set
    "plugin:window|activity_name", "plugin:window|available_monitors", "plugin:window|current_monitor",
    "plugin:window|cursor_position", "plugin:window|get_all_windows", "plugin:window|inner_position",
    "plugin:window|inner_size", "plugin:window|internal_toggle_maximize", "plugin:window|is_always_on_top",
    "plugin:window|is_closable", "plugin:window|is_decorated", "plugin:window|is_enabled",
    "plugin:window|is_focused", "plugin:window|is_fullscreen", "plugin:window|is_maximizable",
    "plugin:window|is_maximized", "plugin:window|is_minimizable", "plugin:window|is_minimized",
    "plugin:window|is_resizable", "plugin:window|is_visible", "plugin:window|monitor_from_point",
    "plugin:window|outer_position", "plugin:window|outer_size", "plugin:window|primary_monitor",
    "plugin:window|scale_factor", "plugin:window|scene_identifier", "plugin:window|theme",
    "plugin:window|title",
    // window: added
    "plugin:window|close", "plugin:window|create", "plugin:window|set_always_on_top", "plugin:window|set_focus",
    "plugin:window|set_skip_taskbar",
    // dialog
    "plugin:dialog|message", "plugin:dialog|open", "plugin:dialog|save",
    // fs
    "plugin:fs|exists", "plugin:fs|mkdir", "plugin:fs|read_dir", "plugin:fs|read_file",
    "plugin:fs|read_text_file", "plugin:fs|read_text_file_lines", "plugin:fs|read_text_file_lines_next",
    // store
    "plugin:store|clear", "plugin:store|delete", "plugin:store|entries", "plugin:store|get",
    "plugin:store|get_store", "plugin:store|has", "plugin:store|keys", "plugin:store|length",
    "plugin:store|load", "plugin:store|reload", "plugin:store|reset", "plugin:store|save", "plugin:store|set",
    "plugin:store|values",
    // vault
    "plugin:coffre|create_client", "plugin:coffre|execute_procedure", "plugin:coffre|get_store_record",
    "plugin:coffre|initialize", "plugin:coffre|load_client", "plugin:coffre|save", "plugin:coffre|save_secret",
    "plugin:coffre|save_store_record", "plugin:coffre|remove_store_record",
};

constexpr std::string_view fenetre_principale = "main";
constexpr std::string_view fenetre_diffusion = "diffusion";

// The broadcast window shows on stream whatever its page draws, so it gets exactly what the broadcast page
// uses when it runs with the bridge: it asks the dashboard for its snapshot, and hears the snapshot, the
// overlay channels (hote/canaux_sync.hpp) and the mascot. No command of the program (chat, OBS, Twitch,
// input capture…), no setting, no vault, and no event it could send to the dashboard's own listeners.
constexpr std::string_view emissions_diffusion[] = {"widgets:demande-snapshot"};
constexpr std::string_view evenements_diffusion[] = {"widgets:update", "vellimo:animation"};

bool parmi(std::string_view nom, std::span<const std::string_view> noms) { return std::ranges::find(noms, nom) != noms.end(); }

}  // namespace

std::span<const std::string_view> operations_accordees() {
    static const auto triees = [] {
        std::array<std::string_view, std::size(liste)> t;
        std::ranges::copy(liste, t.begin());
        std::ranges::sort(t);
        return t;
    }();
    return triees;
}

Decision decider(std::string_view nom, std::string_view label_fenetre, bool page_locale, std::string_view evenement) {
    if (!page_locale) return Decision::refuse;
    if (label_fenetre == fenetre_diffusion) {
        return nom == "plugin:event|emit" && parmi(evenement, emissions_diffusion) ? Decision::plugin : Decision::refuse;
    }
    if (!nom.starts_with("plugin:")) return Decision::commande;
    if (label_fenetre != fenetre_principale) return Decision::refuse;
    return std::ranges::binary_search(operations_accordees(), nom) ? Decision::plugin : Decision::refuse;
}

bool evenement_permis(std::string_view evenement, std::string_view label_fenetre) {
    return label_fenetre != fenetre_diffusion || parmi(evenement, evenements_diffusion) ||
           parmi(evenement, canaux_synchronisation);
}

std::string texte_refus(std::string_view nom) { return fmt::format("Command {} not allowed by ACL", nom); }

}  // namespace capacites
