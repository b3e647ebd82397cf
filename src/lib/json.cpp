#include "lib/json.hpp"

// Out of line: the parser and the writer are instantiated here once, not in every unit that reads JSON.

std::string json_compact(const Json& valeur) { return valeur.dump(-1, ' ', false, Json::error_handler_t::replace); }

namespace {

// "[json.exception.parse_error.101] parse error at line 1, column 1: …" without the bracketed id.
std::string sans_identifiant(std::string_view texte) {
    if (texte.starts_with('[')) {
        if (const auto fin = texte.find("] "); fin != std::string_view::npos) texte.remove_prefix(fin + 2);
    }
    return std::string(texte);
}

// The parser's own tree builder, which refuses to open a container at the depth bound: the parse stops
// there, before anything deeper is built.
class ConstructeurBorne : public nlohmann::detail::json_sax_dom_parser<Json> {
    using Base = nlohmann::detail::json_sax_dom_parser<Json>;

public:
    explicit ConstructeurBorne(Json& racine) : Base(racine, false) {}

    bool start_object(std::size_t taille) { return entrer() && Base::start_object(taille); }
    bool end_object() {
        --profondeur_;
        return Base::end_object();
    }
    bool start_array(std::size_t taille) { return entrer() && Base::start_array(taille); }
    bool end_array() {
        --profondeur_;
        return Base::end_array();
    }
    template <class Exception>
    bool parse_error(std::size_t position, const std::string& jeton, const Exception& exception) {
        description_ = exception.what();
        return Base::parse_error(position, jeton, exception);
    }

    bool trop_profond() const { return trop_profond_; }
    std::string description() const { return sans_identifiant(description_); }

private:
    bool entrer() {
        if (++profondeur_ < profondeur_json_max) return true;
        trop_profond_ = true;
        return false;
    }

    std::size_t profondeur_ = 0;
    bool trop_profond_ = false;
    std::string description_;
};

}  // namespace

Resultat<Json> analyser_json(std::string_view texte) {
    Json valeur;
    ConstructeurBorne constructeur(valeur);
    if (Json::sax_parse(texte, &constructeur)) return valeur;
    if (constructeur.trop_profond()) return echec(std::string(texte_profondeur_excessive));
    return echec(constructeur.description());
}

Json lire_json(std::string_view texte) {
    auto valeur = analyser_json(texte);
    return valeur ? std::move(*valeur) : Json(Json::value_t::discarded);
}
