// The one record reader: the kinds it checks, the words of its faults, the rule each caller gives for a
// repeated key, and one way of counting positions whatever the caller.

#include <gtest/gtest.h>

#include <limits>

#include "features/twitch/enregistrements_oauth.hpp"
#include "lib/lecture_json.hpp"
#include "obs/client/messages.hpp"

using lecture_json::Champ;
using lecture_json::CleRepetee;
using lecture_json::Forme;
using lecture_json::Genre;
using lecture_json::Presence;
using lecture_json::Schema;

namespace {

// A value read as the one optional field of a record.
Resultat<Json> lire_un(const Json& valeur, Genre genre, Presence presence = Presence::facultative) {
    const Champ champs[] = {{"v", genre, presence}};
    const Schema schema{"Un", champs};
    auto lu = lecture_json::lire_enregistrement(Json{{"v", valeur}}, schema);
    if (!lu) return echec(std::move(lu.error()));
    return lu->contains("v") ? (*lu)["v"] : Json();
}

std::string erreur(const Resultat<Json>& r) { return r ? std::string() : r.error(); }

}  // namespace

TEST(LectureJson, NombresSansConversionEntreGenres) {
    struct Cas {
        const char* json;
        const char* u64;
        const char* u32;
        const char* i64;
    };
    // "" means accepted.
    const Cas cas[] = {
        {"0", "", "", ""},
        {"4294967295", "", "", ""},
        {"4294967296", "", "invalid value: integer `4294967296`, expected u32", ""},
        {"-1", "invalid value: integer `-1`, expected u64", "invalid value: integer `-1`, expected u32", ""},
        {"1.0", "invalid type: floating point `1.0`, expected u64", "invalid type: floating point `1.0`, expected u32",
         "invalid type: floating point `1.0`, expected i64"},
        {"2.5", "invalid type: floating point `2.5`, expected u64", "invalid type: floating point `2.5`, expected u32",
         "invalid type: floating point `2.5`, expected i64"},
        {"9223372036854775808", "", "invalid value: integer `9223372036854775808`, expected u32",
         "invalid value: integer `9223372036854775808`, expected i64"},
        {"-9223372036854775808", "invalid value: integer `-9223372036854775808`, expected u64",
         "invalid value: integer `-9223372036854775808`, expected u32", ""},
        {"\"3\"", R"(invalid type: string "3", expected u64)", R"(invalid type: string "3", expected u32)",
         R"(invalid type: string "3", expected i64)"},
        {"null", "invalid type: null, expected u64", "invalid type: null, expected u32", "invalid type: null, expected i64"},
        {"true", "invalid type: boolean `true`, expected u64", "invalid type: boolean `true`, expected u32",
         "invalid type: boolean `true`, expected i64"},
    };
    for (const auto& c : cas) {
        const Json v = Json::parse(c.json);
        EXPECT_EQ(erreur(lire_un(v, Genre::u64)), c.u64) << c.json;
        EXPECT_EQ(erreur(lire_un(v, Genre::u32)), c.u32) << c.json;
        EXPECT_EQ(erreur(lire_un(v, Genre::i64)), c.i64) << c.json;
    }
    EXPECT_EQ(lire_un(Json::parse("-42"), Genre::i64).value(), -42);
    EXPECT_EQ(lire_un(Json::parse("18446744073709551615"), Genre::u64).value().get<std::uint64_t>(),
              std::numeric_limits<std::uint64_t>::max());
    EXPECT_EQ(lire_un(Json::parse("255"), Genre::u8).value(), 255);
    EXPECT_EQ(erreur(lire_un(Json::parse("256"), Genre::u8)), "invalid value: integer `256`, expected u8");
    // A value built in memory may hold a non-negative integer as signed.
    EXPECT_EQ(lire_un(Json(std::int64_t{7}), Genre::u32).value(), 7);
}

TEST(LectureJson, FlottantsAcceptentToutNombre) {
    const auto f32 = [](const char* texte) { return static_cast<float>(lire_un(Json::parse(texte), Genre::f32)->get<double>()); };
    EXPECT_EQ(lire_un(Json::parse("5"), Genre::f64).value(), 5.0);
    EXPECT_EQ(lire_un(Json::parse("-3"), Genre::f64).value(), -3.0);
    EXPECT_EQ(lire_un(Json::parse("0.25"), Genre::f64).value(), 0.25);
    EXPECT_EQ(f32("0.1"), 0.1f);
    // Beyond single precision: infinity, as rounding to nearest gives.
    EXPECT_EQ(f32("1e300"), std::numeric_limits<float>::infinity());
    EXPECT_EQ(f32("-1e300"), -std::numeric_limits<float>::infinity());
    EXPECT_EQ(f32("3.4028235e38"), std::numeric_limits<float>::max());
    EXPECT_EQ(erreur(lire_un(Json::parse("\"0.5\""), Genre::f32)), R"(invalid type: string "0.5", expected f32)");
    EXPECT_EQ(erreur(lire_un(Json::parse("null"), Genre::f64)), "invalid type: null, expected f64");
}

TEST(LectureJson, TextesEtObjets) {
    EXPECT_EQ(lire_un(Json(nullptr), Genre::texte, Presence::nul_ou_absent).value(), Json());
    EXPECT_EQ(lire_un(Json("a"), Genre::texte, Presence::nul_ou_absent).value(), "a");
    EXPECT_EQ(erreur(lire_un(Json(3), Genre::texte, Presence::nul_ou_absent)), "invalid type: integer `3`, expected a string");
    EXPECT_EQ(erreur(lire_un(Json(nullptr), Genre::texte)), "invalid type: null, expected a string");
    const Schema x{"X", {}, Forme::objet};
    EXPECT_EQ(lecture_json::lire_enregistrement(Json::array(), x).error(), "invalid type: sequence, expected struct X");
    EXPECT_EQ(lecture_json::lire_enregistrement(Json("t"), x).error(), R"(invalid type: string "t", expected struct X)");
    EXPECT_EQ(erreur(lire_un(Json::parse(R"(["a", 1])"), Genre::textes)), "invalid type: integer `1`, expected a string");
    EXPECT_EQ(erreur(lire_un(Json::object(), Genre::textes)), "invalid type: map, expected a sequence");
}

// Faults that do not depend on the record read: both callers stop at the same line and column, and the
// column counts characters ("é" is two bytes, one character).
TEST(LectureJson, MemesPositionsPourObsEtTwitch) {
    const std::string profond = R"({"é":)" + std::string(127, '[');
    // A record both callers read whole: each skips the keys it does not declare.
    const std::string complet = "{\"op\":1,\"d\":\"é\",\n\"access_token\":\"a\",\"refresh_token\":\"r\",\"expires_in\":1}";
    struct Cas { std::string texte; std::string_view attendu; };
    const Cas cas[] = {
        {"", "EOF while parsing a value at line 1 column 0"},
        {"  \n ", "EOF while parsing a value at line 2 column 1"},
        {"pas du json", "expected value at line 1 column 1"},
        {R"({"é":1 x})", "expected `,` or `}` at line 1 column 8"},
        {R"({"ü": tru})", "expected value at line 1 column 10"},
        {complet + "\n é", "trailing characters at line 3 column 2"},
        {"{\"é\":\"a\tb\"}", "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 8"},
        {R"({"é":[1,2})", "expected `,` or `]` at line 1 column 10"},
        {R"({"é" 1})", "expected `:` at line 1 column 6"},
        {R"({"é":1,})", "key must be a string at line 1 column 8"},
        {R"({"é":01})", "expected `,` or `}` at line 1 column 7"},
        {R"({"é":-})", "invalid number at line 1 column 7"},
        {R"({"é":"\q"})", "invalid escape at line 1 column 8"},
        {R"({"é":"\ud800"})", "lone leading surrogate in hex escape at line 1 column 12"},
        {R"({"é":"tronqué)", "EOF while parsing a string at line 1 column 13"},
        {R"({"é":"a")", "expected `,` or `}` at line 1 column 8"},
        {profond, "recursion limit exceeded at line 1 column 132"},
        // Values of undeclared keys are stepped over, not built: positions count the same.
        {R"({"é":"ééé" x})", "expected `,` or `}` at line 1 column 12"},
        {R"({"é":["ü",{"k":"é"}] x})", "expected `,` or `}` at line 1 column 22"},
        {"{\"é\":\"\xff\"}", "invalid unicode code point at line 1 column 8"},
        {R"({"é":"abcdefghijklmnopqrstuvwxyzé" x})", "expected `,` or `}` at line 1 column 36"},
        {R"({"é":"abcdefghij\q"})", "invalid escape at line 1 column 18"},
        {"{\"é\":\"abcdefghij\tb\"}", "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 17"},
    };
    for (const auto& c : cas) {
        const auto obs = obs::lire_enveloppe(c.texte);
        const auto twitch = twitch::lire_reponse_oauth(c.texte, twitch::ReponseToken);
        ASSERT_FALSE(obs.has_value()) << c.texte;
        ASSERT_FALSE(twitch.has_value()) << c.texte;
        EXPECT_EQ(obs.error(), c.attendu) << c.texte;
        EXPECT_EQ(twitch.error(), c.attendu) << c.texte;
    }
}

TEST(LectureJson, CleRepeteeSelonLAppelant) {
    const Champ champs[] = {{"a"}, {"b", Genre::u32, Presence::facultative}};
    const Schema schema{"AB", champs};
    const std::string texte = R"({"a":"1","x":0,"a":"2","x":1})";
    EXPECT_EQ(lecture_json::lire_enregistrement_texte(texte, schema, CleRepetee::refusee).error(),
              "duplicate field `a` at line 1 column 18");
    EXPECT_EQ(lecture_json::lire_enregistrement_texte(texte, schema, CleRepetee::derniere)->dump(), R"({"a":"2"})");
    // Keys the record does not declare may repeat under either rule; a parsed value kept the last one.
    EXPECT_EQ(lecture_json::lire_enregistrement(Json::parse(texte), schema)->dump(), R"({"a":"2"})");
}

TEST(LectureJson, EnregistrementsImbriquesListesEtValeurs) {
    const Champ champs_point[] = {{"x", Genre::i64}, {"y", Genre::i64, Presence::facultative}};
    const Schema point{"Point", champs_point, Forme::objet};
    const Champ champs_trace[] = {{"nom"},
                                  {"origine", Genre::enregistrement, Presence::nul_ou_absent, &point},
                                  {"points", Genre::liste, Presence::requise, &point},
                                  {"extra", Genre::valeur, Presence::facultative}};
    const Schema trace{"Trace", champs_trace};
    struct Cas { std::string_view texte; std::string_view attendu; };
    const Cas cas[] = {
        {R"({"nom":"t","origine":null,"points":[{"x":1},{"y":2,"x":3}],"extra":{"k":1,"k":2}})",
         R"({"nom":"t","points":[{"x":1},{"x":3,"y":2}],"extra":{"k":2}})"},
        {R"(["t",{"x":0},[],null])", R"({"nom":"t","origine":{"x":0},"points":[],"extra":null})"},
        {R"({"nom":"t","points":[{"x":1},[2]]})", "invalid type: sequence, expected struct Point at line 1 column 30"},
        {R"({"nom":"t","points":[{"y":1}]})", "missing field `x` at line 1 column 28"},
        {R"({"nom":"t","origine":5,"points":[]})", "invalid type: integer `5`, expected struct Point at line 1 column 22"},
        {R"({"nom":"t","points":{}})", "invalid type: map, expected a sequence at line 1 column 21"},
        {R"(["t",null,[]])", "invalid length 3, expected struct Trace with 4 elements at line 1 column 13"},
        {R"(["t",null,[],1,2])", "invalid length 5, expected fewer elements in array at line 1 column 17"},
    };
    for (const auto& c : cas) {
        const auto lu = lecture_json::lire_enregistrement_texte(c.texte, trace, CleRepetee::refusee);
        EXPECT_EQ(lu ? lu->dump() : lu.error(), c.attendu) << c.texte;
        // The same value already parsed reads the same, without a position.
        const auto arbre = lecture_json::lire_enregistrement(Json::parse(c.texte), trace);
        const std::string_view sans_position = c.attendu.substr(0, c.attendu.find(" at line "));
        EXPECT_EQ(arbre ? arbre->dump() : arbre.error(), sans_position) << c.texte;
    }
}

TEST(LectureJson, TexteJsonGardeLeTexteEcrit) {
    const Champ champs[] = {{"v", Genre::texte_json, Presence::facultative}};
    const Schema schema{"V", champs, Forme::objet};
    struct Cas { std::string_view texte, attendu; };
    const Cas cas[] = {
        {R"({"v": {"a" : [1, "é\n"], "a":null} })", R"({"v":"{\"a\" : [1, \"é\\n\"], \"a\":null}"})"},
        {R"({"v":null})", R"({"v":"null"})"},
        {R"({})", R"({})"},
    };
    for (const auto& c : cas) {
        const auto lu = lecture_json::lire_enregistrement_texte(c.texte, schema, CleRepetee::refusee);
        EXPECT_EQ(lu ? lu->dump() : lu.error(), c.attendu) << c.texte;
    }
    // Checked as a value read whole is: the same faults at the same places.
    const Champ champs_valeur[] = {{"v", Genre::valeur, Presence::facultative}};
    const Schema schema_valeur{"V", champs_valeur, Forme::objet};
    for (const std::string_view texte : {R"({"v":{"a":tru}})", R"({"v":["\ud800"]})", "{\"v\":[\"\x01\"]}",
                                         R"({"v":{"a":"é" "b"}})", R"({"v":[1,)"}) {
        const auto brut = lecture_json::lire_enregistrement_texte(texte, schema, CleRepetee::refusee);
        const auto valeur = lecture_json::lire_enregistrement_texte(texte, schema_valeur, CleRepetee::refusee);
        ASSERT_FALSE(brut) << texte;
        ASSERT_FALSE(valeur) << texte;
        EXPECT_EQ(brut.error(), valeur.error()) << texte;
    }
    // A value already parsed is written compactly.
    EXPECT_EQ(lecture_json::lire_enregistrement(Json::parse(R"({"v": {"a" : [1]}})"), schema)->dump(),
              R"({"v":"{\"a\":[1]}"})");
}

TEST(LectureJson, ValeurQuelconqueDuTexteEntier) {
    struct Cas { std::string_view texte, attendu; };
    const Cas cas[] = {
        {R"( {"a":[1,2.5,"é"],"a":null} )", R"({"a":null})"},  // the last of a repeated key
        {"\t\"texte\"\r\n", R"("texte")"},
        {"", "EOF while parsing a value at line 1 column 0"},
        {"  ", "EOF while parsing a value at line 1 column 2"},
        {"{} x", "trailing characters at line 1 column 4"},
        {"<html>", "expected value at line 1 column 1"},
        {"[1,", "EOF while parsing a value at line 1 column 3"},
    };
    for (const auto& c : cas) {
        const auto lu = lecture_json::lire_valeur_texte(c.texte);
        EXPECT_EQ(lu ? lu->dump() : lu.error(), c.attendu) << c.texte;
    }
}
