#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "features/twitch/enregistrements_oauth.hpp"

using ::testing::HasSubstr;
using twitch::lire_reponse_oauth;

namespace {

constexpr std::string_view device_complet =
    R"({"device_code":"dc","expires_in":1800,"interval":5,"user_code":"ABCD","verification_uri":"https://v"})";

}  // namespace

TEST(LectureStricte, EnregistrementsReecritsDansLOrdreDeDeclaration) {
    struct Cas { std::string_view texte; const lecture_json::Schema& schema; std::string_view attendu; };
    const Cas cas[] = {
        {device_complet, twitch::ReponseDeviceCode,
         R"({"device_code":"dc","user_code":"ABCD","verification_uri":"https://v","expires_in":1800,"interval":5})"},
        // extra keys (the token type) are dropped; a missing or null scope is left out
        {R"({"access_token":"a","expires_in":3,"refresh_token":"r","token_type":"bearer","scope":["chat:read"]})",
         twitch::ReponseToken, R"({"access_token":"a","refresh_token":"r","expires_in":3,"scope":["chat:read"]})"},
        {R"({"access_token":"a","refresh_token":"r","expires_in":3})", twitch::ReponseToken,
         R"({"access_token":"a","refresh_token":"r","expires_in":3})"},
        {R"({"access_token":"a","refresh_token":"r","expires_in":3,"scope":null})", twitch::ReponseToken,
         R"({"access_token":"a","refresh_token":"r","expires_in":3})"},
        // a negative or zero lifetime is a valid signed value; a null client id is left out
        {R"({"user_id":"1","login":"l","client_id":null,"expires_in":-5})", twitch::ReponseValidate,
         R"({"user_id":"1","login":"l","expires_in":-5})"},
        {R"( {"user_id":"1","login":"l","expires_in":0,"scopes":[],"x":{"y":[1,{"z":null}]}} )", twitch::ReponseValidate,
         R"({"user_id":"1","login":"l","expires_in":0,"scopes":[]})"},
        {R"({"user_id":"1","login":"l","expires_in":9223372036854775807,"client_id":"c"})", twitch::ReponseValidate,
         R"({"user_id":"1","login":"l","client_id":"c","expires_in":9223372036854775807})"},
        {R"({"access_token":"a","refresh_token":"r","expires_in":18446744073709551615})", twitch::ReponseToken,
         R"({"access_token":"a","refresh_token":"r","expires_in":18446744073709551615})"},
        {R"({"access_token":"a","refresh_token":"r","expires_in":-0})", twitch::ReponseToken,
         R"({"access_token":"a","refresh_token":"r","expires_in":0})"},
        // escapes are decoded, surrogate pairs included
        {R"({"user_id":"\u00e9\ud83d\ude00\n","login":"a\"b","expires_in":1})", twitch::ReponseValidate,
         R"({"user_id":"é😀\n","login":"a\"b","expires_in":1})"},
        // the array of every field's value, optional ones given as null
        {R"(["a","r",7,null])", twitch::ReponseToken, R"({"access_token":"a","refresh_token":"r","expires_in":7})"},
    };
    for (const auto& c : cas) {
        const auto lu = lire_reponse_oauth(c.texte, c.schema);
        ASSERT_TRUE(lu.has_value()) << c.texte << " : " << lu.error();
        EXPECT_EQ(lu->dump(), c.attendu) << c.texte;
    }
}

TEST(LectureStricte, FautesDecritesAvecLeurPosition) {
    struct Cas { std::string texte; const lecture_json::Schema& schema; std::string_view attendu; };
    const Cas cas[] = {
        {R"({"device_code":"dc","expires_in":1800,"user_code":"A","verification_uri":"v"})", twitch::ReponseDeviceCode,
         "missing field `interval` at line 1 column 77"},
        {R"({"access_token":"a","refresh_token":"r","expires_in":3,"scope":"chat:read bits:read"})", twitch::ReponseToken,
         "invalid type: string \"chat:read bits:read\", expected a sequence"},
        {R"({"access_token":"a","refresh_token":"r","expires_in":1.0})", twitch::ReponseToken,
         "invalid type: floating point `1.0`, expected u64"},
        {R"({"user_id":"1","login":"l","expires_in":1e3})", twitch::ReponseValidate,
         "invalid type: floating point `1e3`, expected i64"},
        {R"({"access_token":"a","refresh_token":"r","expires_in":-1})", twitch::ReponseToken,
         "invalid value: integer `-1`, expected u64"},
        {R"({"access_token":"a","refresh_token":"r","expires_in":18446744073709551616})", twitch::ReponseToken,
         "invalid value: integer `18446744073709551616`, expected u64"},
        {R"({"user_id":"1","login":"l","expires_in":9223372036854775808})", twitch::ReponseValidate,
         "invalid value: integer `9223372036854775808`, expected i64"},
        {R"({"user_id":"1","login":"l","expires_in":"5"})", twitch::ReponseValidate,
         "invalid type: string \"5\", expected i64"},
        {R"({"user_id":"1","user_id":"2","login":"l","expires_in":1})", twitch::ReponseValidate,
         "duplicate field `user_id`"},
        {R"({"access_token":"a","refresh_token":"r","expires_in":1,"scope":["a",2]})", twitch::ReponseToken,
         "invalid type: integer `2`, expected a string"},
        {R"({"access_token":null,"refresh_token":"r","expires_in":1})", twitch::ReponseToken,
         "invalid type: null, expected a string"},
        {"[1,2]", twitch::ReponseDeviceCode, "invalid type: integer `1`, expected a string"},
        {R"(["a","r",7])", twitch::ReponseToken, "invalid length 3, expected struct ReponseToken with 4 elements"},
        {R"(["d","u","v",1,2,3])", twitch::ReponseDeviceCode,
         "invalid length 6, expected fewer elements in array"},
        {R"("texte")", twitch::ReponseValidate, "invalid type: string \"texte\", expected struct ReponseValidate"},
        {"42", twitch::ReponseToken, "invalid type: integer `42`, expected struct ReponseToken"},
        {"null", twitch::ReponseDeviceCode, "invalid type: null, expected struct ReponseDeviceCode"},
        {std::string(device_complet.substr(0, device_complet.size() - 1)), twitch::ReponseDeviceCode, "expected `,` or `}`"},
        {std::string(device_complet) + " x", twitch::ReponseDeviceCode, "trailing characters at line 1 column"},
        {"", twitch::ReponseToken, "EOF while parsing a value at line 1 column 0"},
        {" \n\t ", twitch::ReponseToken, "EOF while parsing a value at line 2"},
        {"{\n\"user_id\": \"1\",\n\"login\": \"l\"\n}", twitch::ReponseValidate, "missing field `expires_in` at line 4 column 1"},
        {R"({"user_id":"\ud800","login":"l","expires_in":1})", twitch::ReponseValidate, "lone leading surrogate"},
        {"{\"user_id\":\"a\tb\",\"login\":\"l\",\"expires_in\":1}", twitch::ReponseValidate, "control character"},
        {R"({"user_id":"1","login":"l","expires_in":01})", twitch::ReponseValidate, "expected `,` or `}`"},
        {R"({"user_id":"1","login":"l","expires_in":1,"x":tru})", twitch::ReponseValidate, "expected value"},
    };
    for (const auto& c : cas) {
        const auto lu = lire_reponse_oauth(c.texte, c.schema);
        ASSERT_FALSE(lu.has_value()) << c.texte << " -> " << lu->dump();
        EXPECT_THAT(lu.error(), HasSubstr(c.attendu)) << c.texte;
        EXPECT_THAT(lu.error(), HasSubstr(" at line ")) << c.texte;
    }
}

TEST(LectureStricte, ImbricationBornee) {
    // A value nested deeper than the reader goes fails instead of exhausting the stack.
    const std::string profond = R"({"x":)" + std::string(100000, '[') + std::string(100000, ']') + "}";
    const auto lu = lire_reponse_oauth(profond, twitch::ReponseToken);
    ASSERT_FALSE(lu.has_value());
    EXPECT_THAT(lu.error(), HasSubstr("recursion limit exceeded"));
}
