#include "fakes/openverse_factice.hpp"

#include <fmt/format.h>

#include "aides/autorite_tls.hpp"
#include "lib/json.hpp"

namespace aides {
namespace {

constexpr std::uint64_t mio = 1'048'576;

Json resultat(const std::string& base, int page, int rang) {
    const auto id = fmt::format("p{}-{}", page, rang);
    return Json{{"id", id},
                {"title", fmt::format("Paysage {}", id)},
                {"creator", "Atelier"},
                {"url", fmt::format("{}/images/{}.png", base, id)},
                {"thumbnail", fmt::format("{}/images/{}-mini.png", base, id)},
                {"license", "by"},
                {"license_version", "4.0"},
                {"width", 1920},
                {"height", 1080}};
}

ReponseFactice rechercher(const RequeteFactice& r, const std::string& base) {
    const auto parametres = paires_requete(r.cible);
    const auto q = valeur_requete(parametres, "q").value_or("");
    if (q == "erreur429") {
        return {429, "<html>" + std::string(1000, 'x') + "</html>", {{"Content-Type", "text/html"}}};
    }
    if (q == "pasjson") return {200, "<html>pas du JSON</html>", {{"Content-Type", "text/html"}}};
    const int page = std::atoi(valeur_requete(parametres, "page").value_or("").c_str());
    Json resultats = Json::array();
    const int nombre = page == 1 ? 2 : page == 2 ? 1 : 0;
    for (int i = 0; i < nombre; ++i) resultats.push_back(resultat(base, page, i));
    return {200, Json{{"result_count", 3}, {"page_count", 2}, {"results", resultats}}.dump()};
}

ReponseFactice image(const RequeteFactice& r, const std::string& base) {
    const auto nom = r.chemin().substr(std::string_view("/images/").size());
    const auto png = [](std::string corps) { return ReponseFactice{200, std::move(corps), {{"Content-Type", "image/png"}}}; };
    if (nom == "sans-type") return {200, OpenverseFactice::octets_png(), {{"Content-Type", ""}}};
    if (nom == "page.html") return {200, "<html><script>alert(1)</script></html>", {{"Content-Type", "text/html"}}};
    if (nom == "annonce-5mio") {
        auto reponse = png("x");
        reponse.longueur_annoncee = 5 * mio + 1;
        return reponse;
    }
    if (nom == "annonce-600mio") {
        auto reponse = png("x");
        reponse.longueur_annoncee = 600 * mio;
        return reponse;
    }
    if (nom == "flux-6mio") {
        auto reponse = png(std::string(6 * mio, 'p'));
        reponse.fragmente = true;
        return reponse;
    }
    if (nom == "exact-5mio") return png(std::string(5 * mio, 'p'));
    if (nom == "vers-photo") return {302, "", {{"Location", "/images/photo.png"}}};
    if (nom == "vers-http") return {302, "", {{"Location", "http" + base.substr(5) + "/images/photo.png"}}};
    if (nom == "vers-prive") return {302, "", {{"Location", "https://10.0.0.1/photo.png"}}};
    if (nom == "coupe") {
        auto reponse = png(OpenverseFactice::octets_png());
        reponse.longueur_annoncee = OpenverseFactice::octets_png().size() + 100;
        return reponse;
    }
    if (nom.ends_with(".png")) return png(OpenverseFactice::octets_png());
    return {404, "introuvable", {{"Content-Type", "text/plain"}}};
}

}  // namespace

OpenverseFactice::OpenverseFactice()
    : serveur_(
          [this](const RequeteFactice& r) {
              if (r.chemin() == "/v1/images/") return rechercher(r, base());
              if (r.chemin().starts_with("/images/")) return image(r, base());
              return ReponseFactice{404, R"({"detail":"Not found."})"};
          },
          autorite_tls().serveur) {}

reseau::OptionsClientHttp OpenverseFactice::options_client(reseau::OptionsClientHttp options) const {
    options.autorites_supplementaires = autorite_tls().certificat_autorite.string();
    options.destinations_locales_permises.push_back(fmt::format("127.0.0.1:{}", port()));
    return options;
}

const std::string& OpenverseFactice::octets_png() {
    // A 1×1 PNG, with a zero byte and bytes above 127 that a text path would spoil.
    static constexpr char png[] =
        "\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x01\0\0\0\x01\x08\x06\0\0\0\x1f\x15\xc4\x89\0\0\0\rIDATx\x9c"
        "c\xf8\xcf\xc0\xf0\x1f\0\x05\0\x01\xff\x89\x99=\x1d\0\0\0\0IEND\xae" "B`\x82";
    static const std::string octets(png, sizeof png - 1);
    return octets;
}

}  // namespace aides
