#pragma once
// Content types of the files the program serves: first from the content's own signature where it has
// one, then from the path's extension. Header-only so the build tool that embeds the pages uses it too.

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>

namespace type_contenu {

inline std::string_view depuis_signature(std::string_view debut) {
    if (debut.starts_with("\x89PNG\r\n\x1a\n")) return "image/png";
    if (debut.starts_with("wOF2")) return "application/font-woff";
    if (debut.size() >= 12 && debut.substr(4, 4) == "ftyp") return "video/mp4";
    if (debut.starts_with(std::string_view("\0\0\1\0", 4))) return "image/vnd.microsoft.icon";
    return {};
}

inline std::string_view depuis_extension(std::string_view chemin) {
    const auto point = chemin.rfind('.');
    if (point == std::string_view::npos || chemin.find('/', point) != std::string_view::npos) return {};
    std::string extension(chemin.substr(point + 1));
    std::ranges::transform(extension, extension.begin(), [](unsigned char c) { return std::tolower(c); });
    struct Entree { std::string_view extension, type; };
    static constexpr Entree table[] = {
        {"html", "text/html"}, {"htm", "text/html"}, {"js", "text/javascript"}, {"mjs", "text/javascript"},
        {"css", "text/css"}, {"json", "application/json"}, {"map", "application/json"},
        {"svg", "image/svg+xml"}, {"png", "image/png"}, {"jpg", "image/jpeg"}, {"jpeg", "image/jpeg"},
        {"gif", "image/gif"}, {"webp", "image/webp"}, {"avif", "image/avif"}, {"bmp", "image/bmp"},
        {"ico", "image/vnd.microsoft.icon"}, {"woff2", "font/woff2"}, {"woff", "font/woff"},
        {"ttf", "font/ttf"}, {"otf", "font/otf"}, {"mp4", "video/mp4"}, {"webm", "video/webm"},
        {"mov", "video/quicktime"}, {"m4v", "video/mp4"}, {"ogv", "video/ogg"}, {"mkv", "video/x-matroska"},
        {"mp3", "audio/mpeg"}, {"ogg", "audio/ogg"}, {"oga", "audio/ogg"}, {"wav", "audio/wav"},
        {"flac", "audio/flac"}, {"m4a", "audio/mp4"}, {"aac", "audio/aac"}, {"opus", "audio/opus"},
        {"weba", "audio/webm"}, {"txt", "text/plain"}, {"wasm", "application/wasm"},
    };
    for (const auto& e : table) {
        if (e.extension == extension) return e.type;
    }
    return {};
}

// The type a served file goes out with; "application/octet-stream" when neither tells.
inline std::string_view pour(std::string_view chemin, std::string_view debut) {
    if (auto type = depuis_signature(debut); !type.empty()) return type;
    if (auto type = depuis_extension(chemin); !type.empty()) return type;
    return "application/octet-stream";
}

}  // namespace type_contenu
