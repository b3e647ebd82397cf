#include "lib/json.hpp"

Resultat<Json> analyser_json(std::string_view texte) {
    try {
        return Json::parse(texte);
    } catch (const Json::exception& e) {
        std::string_view description = e.what();
        // "[json.exception.parse_error.101] parse error at line 1, column 1: …" without the bracketed id.
        if (description.starts_with('[')) {
            const auto fin = description.find("] ");
            if (fin != std::string_view::npos) description.remove_prefix(fin + 2);
        }
        return echec(std::string(description));
    }
}
