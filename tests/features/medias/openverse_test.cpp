// Openverse without the network: how the query travels, how a reply becomes the page's records, which
// picture types the proxy hands on, and which extension a downloaded picture gets.
#include <gtest/gtest.h>

#include "aides/aides.hpp"
#include "features/medias/openverse.hpp"
#include "lib/contrat/ecriture.hpp"
#include "lib/url_whatwg.hpp"

namespace {

TEST(Openverse, EncodageDeLaRequete) {
    struct Cas { std::string_view requete, encodee; };
    const Cas cas[] = {
        {"chat noir", "chat%20noir"}, {"a+b&c", "a%2Bb%26c"}, {"Überfahrt", "Überfahrt"},
        {"€", "%E2%82%AC"},          {"-._~", "-._~"},        {"٣ß", "٣ß"},
        {" x ", "%20x%20"},          {"#?/=", "%23%3F%2F%3D"}, {"a\xFF", "a%FF"},
    };
    for (const auto& c : cas) EXPECT_EQ(medias::encoder_requete_openverse(c.requete), c.encodee) << c.requete;

    // The letters kept as they are reach the server as their UTF-8 escapes once the address is parsed.
    const auto url = medias::url_recherche_openverse("https://api.openverse.org", "Überfahrt café", 2);
    EXPECT_EQ(url_whatwg::analyser_url(url)->href,
              "https://api.openverse.org/v1/images/?q=%C3%9Cberfahrt%20caf%C3%A9&license_type=commercial,"
              "modification&aspect_ratio=wide&size=large&extension=jpg,png&page_size=12&page=2");
}

TEST(Openverse, ConversionDesResultats) {
    const auto image = contrat::json_de(medias::convertir_resultat_openverse(Json::parse(R"({
        "id": "a1", "thumbnail": "https://t/x", "url": "https://u/x.jpg", "title": null, "creator_url": 5,
        "license": "by", "license_version": "4.0", "license_url": "https://l", "attribution": "« a »",
        "foreign_landing_url": "https://p", "width": 1920.5, "height": -3, "autre": 1})")));
    EXPECT_EQ(image.dump(),
              R"({"id":"a1","thumbnail":"https://t/x","url":"https://u/x.jpg","titre":"Sans titre","createur":"Inconnu",)"
              R"("createur_url":"","licence":"by","licence_version":"4.0","licence_url":"https://l","attribution":"« a »",)"
              R"("page_source":"https://p","largeur":0,"hauteur":0})");
    const auto vide = medias::convertir_resultat_openverse(Json::parse(R"({"title": "", "width": 800, "height": 600})"));
    EXPECT_EQ(vide.titre, "");
    EXPECT_EQ(vide.largeur, 800u);
    EXPECT_EQ(vide.hauteur, 600u);
    EXPECT_EQ(contrat::json_de(medias::convertir_resultat_openverse(Json("texte"))),
              contrat::json_de(medias::convertir_resultat_openverse(Json::object())));

    struct Cas { std::string_view reponse, attendu; };
    const Cas cas[] = {
        {R"({"results": "texte"})", R"({"resultats":[],"total":0,"pageCount":0})"},
        {R"([1, 2])", R"({"resultats":[],"total":0,"pageCount":0})"},
        {R"({"results": [], "result_count": 240, "page_count": 20})", R"({"resultats":[],"total":240,"pageCount":20})"},
        {R"({"result_count": -1, "page_count": 2.5})", R"({"resultats":[],"total":0,"pageCount":0})"},
    };
    for (const auto& c : cas) {
        EXPECT_EQ(contrat::json_de(medias::convertir_reponse_openverse(Json::parse(c.reponse))).dump(), c.attendu)
            << c.reponse;
    }
    const auto deux = medias::convertir_reponse_openverse(Json::parse(R"({"results": [{"id": "x"}, null]})"));
    ASSERT_EQ(deux.resultats.size(), 2u);
    EXPECT_EQ(deux.resultats[0].id, "x");
    EXPECT_EQ(deux.resultats[1].id, "");
}

TEST(Openverse, PremiersCaracteres) {
    EXPECT_EQ(medias::premiers_caracteres("ééé", 2), "éé");
    EXPECT_EQ(medias::premiers_caracteres("ab", 200), "ab");
    EXPECT_EQ(medias::premiers_caracteres(std::string(300, 'x'), 200), std::string(200, 'x'));
}

TEST(Openverse, TypesDesThumbnails) {
    struct Cas { std::optional<std::string_view> entete; std::string attendu; };
    const Cas cas[] = {
        {std::nullopt, "image/jpeg"},
        {"image/jpeg; charset=UTF-8", "image/jpeg; charset=UTF-8"},
        {"IMAGE/PNG", "IMAGE/PNG"},
        {"image/webp\t", "image/webp\t"},
        {"image/p\xC3\xA9ng", "image/jpeg"},  // not visible ASCII: the default
        {"text/html", "Le contenu n'est pas une image (text/html)"},
        {"image/svg+xml,<script>", "Le contenu n'est pas une image (image/svg+xml,<script>)"},
        {"image/", "Le contenu n'est pas une image (image/)"},
        {"", "Le contenu n'est pas une image ()"},
    };
    for (const auto& c : cas) {
        const auto type = medias::type_thumbnail(c.entete);
        EXPECT_EQ(type ? *type : type.error(), c.attendu) << c.entete.value_or("(absent)");
    }
    EXPECT_EQ(medias::refus_type_wallpaper(std::nullopt), std::nullopt);
    EXPECT_EQ(medias::refus_type_wallpaper("image/png"), std::nullopt);
    EXPECT_EQ(medias::refus_type_wallpaper("application/octet-stream"),
              "Le contenu n'est pas une image (application/octet-stream)");
}

TEST(Openverse, ExtensionDuWallpaper) {
    struct Cas { std::string_view nom, url, extension; };
    const Cas cas[] = {
        {"photo.WEBP", "https://h/x.png", "webp"},
        {"Sunset over the lake", "https://h/a/photo.PNG?w=800", "png"},
        {"wallpaper", "https://h/download?id=5", "jpg"},
        {"wallpaper", "https://h/image.tiff", "jpg"},
        {"wallpaper", "https://h/gif", "gif"},
        // Titles with a dot download under the address's extension.
        {"Version 2.0", "https://h/v.jpeg", "jpeg"},
        {"Mt. Fuji", "https://h/fuji", "jpg"},
        {"carte.bmp", "https://h/carte.gif", "gif"},
        {"fin.", "https://h/x.webp", "webp"},
    };
    for (const auto& c : cas) EXPECT_EQ(medias::extension_wallpaper(c.nom, c.url), c.extension) << c.nom << " " << c.url;
}

TEST(Openverse, BaseDeLApi) {
    EXPECT_EQ(medias::base_openverse_acceptable("https://127.0.0.1:8443/"), "https://127.0.0.1:8443");
    EXPECT_EQ(medias::base_openverse_acceptable("https://api.openverse.org"), "https://api.openverse.org");
    for (const auto refusee : {"http://127.0.0.1:8443", "https://h/?q=1", "https://u@h", "https://", "ftp://h"}) {
        EXPECT_EQ(medias::base_openverse_acceptable(refusee), std::nullopt) << refusee;
    }
    {
        aides::VariableEnvironnement variable(std::string(medias::variable_base_openverse), "http://exemple");
        EXPECT_EQ(medias::base_openverse(), medias::base_openverse_defaut);
    }
    aides::VariableEnvironnement variable(std::string(medias::variable_base_openverse), "https://127.0.0.1:1/");
    EXPECT_EQ(medias::base_openverse(), "https://127.0.0.1:1");
    EXPECT_EQ(medias::user_agent_openverse().substr(0, 14), "Tessaron/0.1 (");
}

}  // namespace
