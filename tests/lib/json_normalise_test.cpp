#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "aides/json_par_arbre.hpp"
#include "lib/json_normalise.hpp"

namespace {

using aides::json_par_arbre;

TEST(JsonNormalise, MemeTexteQueLArbreRelu) {
    const std::vector<std::string> cas = {
        R"({"z":1,"a":{"y":[2,"é"],"b":null}})",
        " \t\r\n{ \"b\" : [ 1 , 2 ] , \"a\" : true }\n",
        "\xEF\xBB\xBF{\"a\":1}",
        R"({"a":1,"a":2,"b":{"c":1,"c":[3]}})",  // repeated keys: the last wins
        R"({"\u0062":1,"a":2,"\u00e9":3,"e":4,"é":5})",  // escaped keys sort by their decoded text
        R"(["\u0000\u001f\u007f","\"\\\/\b\f\n\r\t","\ud83d\ude00","😀"])",
        R"([0,-0,1.0,-0.0,1.50,1e2,1E-2,-1.5e+300,123456789012345678,1234567890123456789,18446744073709551615,18446744073709551616,-9223372036854775808,-9223372036854775809,2.2250738585072014e-308,4.9e-324,1e-400])",
        R"("texte")", "null", "true", "false", "42", "[]", "{}", R"([[],{},[{}]])",
        std::string("{") + R"("k":")" + std::string(5000, 'x') + R"("})",
        // Refused alike.
        "", " ", "[1,", "{\"a\":}", "{\"a\" 1}", "[1]x", "01", "1.", ".5", "-", "+1", "1e", "NaN", "[1,]", "{,}",
        "\"\xff\"", "\"\xc0\xaf\"", "\"\xed\xa0\x80\"", "\"\xf4\x90\x80\x80\"", "\"a\x01\"", R"("\ud800")",
        R"("\udc00")", R"("\ud800\u0041")", R"("\x")", R"("\u12G4")", "1e400", "-1e400", "[1]\xEF\xBB\xBF",
        "'a'", "{\"a\":1}}", "tru", "nul",
    };
    for (const auto& texte : cas) EXPECT_EQ(normaliser_json(texte), json_par_arbre(texte)) << texte.substr(0, 60);
}

TEST(JsonNormalise, ProfondeurLimite) {
    const auto imbrique = [](std::size_t n) { return std::string(n, '[') + std::string(n, ']'); };
    EXPECT_EQ(normaliser_json(imbrique(512)), imbrique(512));
    EXPECT_EQ(normaliser_json(imbrique(513)), std::nullopt);
    EXPECT_EQ(normaliser_json(imbrique(100'000)), std::nullopt);  // refused before any recursion runs deep
    EXPECT_EQ(normaliser_json(R"({"a":[{"b":[1]}]})", 4), R"({"a":[{"b":[1]}]})");
    EXPECT_EQ(normaliser_json(R"({"a":[{"b":[1]}]})", 3), std::nullopt);
    EXPECT_EQ(normaliser_json(R"(["[[[[[[[["])", 1), R"(["[[[[[[[["])");  // brackets in strings do not count
}

TEST(JsonNormalise, CorpsDeCinqMioEnUnePasse) {
    // A snapshot as the dashboard pushes it, grown to 5 MiB, members in no particular order.
    std::string texte = R"({"version":7,"widgets":[)";
    for (int i = 0; texte.size() < 5 * 1024 * 1024 - 200; ++i) {
        if (i) texte += ',';
        texte += R"({"y":)" + std::to_string(i) + R"(,"x":1.25,"id":"w)" + std::to_string(i) +
                 R"(","texte":"Texte \u00e9 \"cité\" ✓"})";
    }
    texte += R"(],"fond":null,"cadreWidget":{"b":2,"a":1}})";
    const auto normalise = normaliser_json(texte);
    ASSERT_TRUE(normalise.has_value());
    EXPECT_EQ(normalise, json_par_arbre(texte));
    EXPECT_TRUE(normalise->starts_with(R"({"cadreWidget":{"a":1,"b":2},"fond":null,"version":7,"widgets":[{"id":"w0",)"));
}

}  // namespace
