#pragma once
// Finding OBS's own WebSocket settings on this machine, so that the page can connect without the user
// typing them. Places, first usable wins:
//   1. ${XDG_CONFIG_HOME:-~/.config}/obs-studio/plugin_config/obs-websocket/config.json
//      (keys server_port, auth_required, server_password: obs-websocket from 5.2 on);
//   2. the same folder's global.ini, section [OBSWebSocket] (ServerPort, AuthRequired, ServerPassword:
//      where OBS 29 and its obs-websocket 5.0/5.1 keep them);
//   3. both again under the Flatpak folder ~/.var/app/com.obsproject.Studio/config/obs-studio.
// All of them are per-user installations: source "standard".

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
    std::string source;  // "standard"
};

// OBS's configuration folders, in the order they are searched.
std::vector<std::filesystem::path> dossiers_obs();

// The first usable settings file under these folders: a config.json, or a global.ini that holds the
// [OBSWebSocket] section.
std::optional<EmplacementConfig> localiser_config_websocket(const std::vector<std::filesystem::path>& dossiers);

// The answer of obs_lire_config_websocket.
struct ConfigWebsocket {
    std::optional<std::uint16_t> port;        // null when no file could be used
    std::optional<std::string> serverSecret;  // null when authentication is off or no password is known
    bool authActive = false;
    std::string source;       // "standard", or "introuvable"
    std::string urlSuggeree;  // "ws://127.0.0.1:{port}"
};
BOOST_DESCRIBE_STRUCT(ConfigWebsocket, (), (port, serverSecret, authActive, source, urlSuggeree))

// Never fails: a missing, unreadable or invalid file gives the "introuvable" answer (with a warning for
// the last two).
ConfigWebsocket lire_config_websocket(const std::optional<EmplacementConfig>& emplacement);

ConfigWebsocket reponse_introuvable();

}  // namespace obs_config
