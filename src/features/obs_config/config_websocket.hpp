#pragma once
// Finding OBS's own WebSocket settings on this machine, so that the page can connect without the user
// typing them. First usable place wins:
//   1. the per-user folders of an installed OBS ("standard"): ${XDG_CONFIG_HOME:-~/.config}/obs-studio,
//      then the Flatpak's ~/.var/app/com.obsproject.Studio/config/obs-studio;
//   2. a portable OBS ("portable"): the first install folder that exists among the one the user chose
//      (QIV_OBS_INSTALLATION) and the folder of the `obs` found on the PATH (links followed). Only that
//      one is looked at: it must hold a "portable_mode" (else "portable_mode.txt") file, and its settings
//      live under obs-portable-data/obs-studio.
// In each obs-studio folder the settings are plugin_config/obs-websocket/config.json, else global.ini's
// [OBSWebSocket] section (where OBS 29 and its obs-websocket 5.0/5.1 keep them).

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "lib/contrat/forme.hpp"

namespace obs_config {

enum class FormatConfig { json, ini };

struct EmplacementConfig {
    std::filesystem::path chemin;
    FormatConfig format = FormatConfig::json;
    std::string source;  // "standard" or "portable"
};

struct LieuxObs {
    std::vector<std::filesystem::path> configurations;  // obs-studio folders of installed OBS, in order
    std::vector<std::filesystem::path> installations;   // candidate install folders of a portable OBS, in order
};

// Where this machine's OBS may keep its settings, from the environment.
LieuxObs lieux_obs();

// The first usable settings file of these places.
std::optional<EmplacementConfig> localiser_config_websocket(const LieuxObs& lieux);

// The answer of obs_lire_config_websocket.
struct ConfigWebsocket {
    std::optional<std::uint16_t> port;        // null when no file could be used
    std::optional<std::string> serverSecret;  // null when authentication is off or no password is known
    bool authActive = false;
    std::string source;       // "standard", "portable", or "introuvable"
    std::string urlSuggeree;  // "ws://127.0.0.1:{port}"
};
BOOST_DESCRIBE_STRUCT(ConfigWebsocket, (), (port, serverSecret, authActive, source, urlSuggeree))

// Never fails: a missing, unreadable or invalid file gives the "introuvable" answer (with a warning for
// the last two). A config.json is read under the keys "Server Port", "Enable Authentication" and "Server
// Secret", each missing one under the spelling obs-websocket 5.2 and later write (server_port,
// auth_required, server_password).
ConfigWebsocket lire_config_websocket(const std::optional<EmplacementConfig>& emplacement);

ConfigWebsocket reponse_introuvable();

}  // namespace obs_config
