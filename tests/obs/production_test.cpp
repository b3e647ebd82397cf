// The reading rules shared by the records read from OBS, and the single-precision writer.

#include <gtest/gtest.h>

#include <limits>

#include "obs/client/lecture_json.hpp"
#include "obs/production.hpp"

namespace lecture = obs::lecture;

TEST(NombreF32, PlusCourteEcritureQuiRelitLeMemeFlottant) {
    struct Cas {
        float valeur;
        const char* attendu;
    };
    const Cas cas[] = {
        {0.1f, "0.1"},          {0.125f, "0.125"},   {0.0f, "0.0"},         {1.0f, "1.0"},
        {0.3f, "0.3"},          {-0.5f, "-0.5"},     {1e-7f, "1e-07"},      {16777216.0f, "16777216.0"},
        {0.333333343f, "0.33333334"},
        {std::numeric_limits<float>::infinity(), "null"},
    };
    for (const auto& c : cas) {
        const Json json = production::nombre_f32(c.valeur);
        EXPECT_EQ(json.dump(), c.attendu) << c.valeur;
        if (json.is_number()) {
            EXPECT_EQ(static_cast<float>(json.get<double>()), c.valeur);
        }
    }
}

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
    const auto erreur = [](const auto& r) { return r ? std::string() : r.error(); };
    for (const auto& c : cas) {
        const Json v = Json::parse(c.json);
        EXPECT_EQ(erreur(lecture::non_signe<std::uint64_t>(v)), c.u64) << c.json;
        EXPECT_EQ(erreur(lecture::non_signe<std::uint32_t>(v)), c.u32) << c.json;
        EXPECT_EQ(erreur(lecture::entier_i64(v)), c.i64) << c.json;
    }
    EXPECT_EQ(lecture::entier_i64(Json::parse("-42")).value(), -42);
    EXPECT_EQ(lecture::non_signe<std::uint64_t>(Json::parse("18446744073709551615")).value(),
              std::numeric_limits<std::uint64_t>::max());
}

TEST(LectureJson, FlottantsAcceptentToutNombre) {
    EXPECT_EQ(lecture::flottant_f64(Json::parse("5")).value(), 5.0);
    EXPECT_EQ(lecture::flottant_f64(Json::parse("-3")).value(), -3.0);
    EXPECT_EQ(lecture::flottant_f64(Json::parse("0.25")).value(), 0.25);
    EXPECT_EQ(lecture::flottant_f32(Json::parse("0.1")).value(), 0.1f);
    // Beyond single precision: infinity, as rounding to nearest gives.
    EXPECT_EQ(lecture::flottant_f32(Json::parse("1e300")).value(), std::numeric_limits<float>::infinity());
    EXPECT_EQ(lecture::flottant_f32(Json::parse("-1e300")).value(), -std::numeric_limits<float>::infinity());
    EXPECT_EQ(lecture::flottant_f32(Json::parse("3.4028235e38")).value(), std::numeric_limits<float>::max());
    EXPECT_EQ(lecture::flottant_f32(Json::parse("\"0.5\"")).error(), R"(invalid type: string "0.5", expected f32)");
    EXPECT_EQ(lecture::flottant_f64(Json::parse("null")).error(), "invalid type: null, expected f64");
}

TEST(LectureJson, TextesEtObjets) {
    EXPECT_EQ(lecture::texte_ou_null(Json(nullptr)).value(), std::nullopt);
    EXPECT_EQ(lecture::texte_ou_null(Json("a")).value(), "a");
    EXPECT_EQ(lecture::texte_ou_null(Json(3)).error(), "invalid type: integer `3`, expected a string");
    EXPECT_EQ(lecture::texte(Json(nullptr)).error(), "invalid type: null, expected a string");
    EXPECT_EQ(lecture::exiger_objet(Json::array(), "X").error(), "invalid type: sequence, expected struct X");
    EXPECT_EQ(lecture::exiger_objet(Json("t"), "X").error(), R"(invalid type: string "t", expected struct X)");
    auto liste = lecture::liste<std::string>(Json::parse(R"(["a", 1])"), lecture::texte);
    EXPECT_EQ(liste.error(), "invalid type: integer `1`, expected a string");
    EXPECT_EQ((lecture::liste<std::string>(Json::object(), lecture::texte)).error(),
              "invalid type: map, expected a sequence");
}
