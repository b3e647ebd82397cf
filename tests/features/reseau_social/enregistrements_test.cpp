// The community service's three records: their strict kinds, null as absence, and the exact fault forms
// the page may show after the commands' prefixes.
#include <gtest/gtest.h>

#include "features/reseau_social/enregistrements.hpp"

using lecture_json::CleRepetee;

namespace {

std::string lu(const Resultat<Json>& r) { return r ? r->dump() : r.error(); }

}  // namespace

TEST(EnregistrementsCommunaute, ProfilsEtDemandesDUneValeurLue) {
    struct Cas {
        const lecture_json::Schema& schema;
        std::string_view entree, attendu;
    };
    const Cas cas[] = {
        // Unknown keys dropped, null taken as absence.
        {reseau_social::ProfilUser, R"({"id":"7","username":"ana","visible":null,"email":"x"})", R"({"id":"7","username":"ana"})"},
        {reseau_social::ProfilUser, R"({"id":7,"username":"ana"})", "invalid type: integer `7`, expected a string"},
        {reseau_social::ProfilUser, R"({"id":"7","username":null})", "invalid type: null, expected a string"},
        {reseau_social::ProfilUser, R"({"id":"7"})", "missing field `username`"},
        {reseau_social::ProfilUser, R"({"id":"7","username":"a","visible":"oui"})",
         "invalid type: string \"oui\", expected a boolean"},
        {reseau_social::ProfilUser, "null", "invalid type: null, expected struct ProfilUser"},
        {reseau_social::ProfilUser, R"("ana")", "invalid type: string \"ana\", expected struct ProfilUser"},
        // Written in the record's order, whatever order the service used.
        {reseau_social::ProfilUser,
         R"({"friendshipId":4,"createdAt":"hier","statut":"online","lastSeen":"ce soir","username":"ana","id":"7",)"
         R"("couleurAccent":"#8b5cf6","bio":"","avatarUrl":"/a.jpg","visible":false})",
         R"({"id":"7","username":"ana","avatarUrl":"/a.jpg","bio":"","couleurAccent":"#8b5cf6","visible":false,)"
         R"("statut":"online","lastSeen":"ce soir","createdAt":"hier","friendshipId":4})"},
        {reseau_social::ProfilUser, R"({"id":"7","username":"a","friendshipId":"4"})",
         "invalid type: string \"4\", expected i64"},
        // The array form: every member in order, absent ones as null; no other length.
        {reseau_social::ProfilUser, R"(["7","ana",null,null,null,true,null,null,null,null])",
         R"({"id":"7","username":"ana","visible":true})"},
        {reseau_social::ProfilUser, R"(["7","ana"])", "invalid length 2, expected struct ProfilUser with 10 elements"},
        {reseau_social::ProfilUser, R"(["7","ana",null,null,null,null,null,null,null,null,1])",
         "invalid length 11, expected fewer elements in array"},
        {reseau_social::DemandeAmi, R"({"id":12})", R"({"id":12})"},
        {reseau_social::DemandeAmi, R"({"id":"12"})", "invalid type: string \"12\", expected i64"},
        {reseau_social::DemandeAmi, R"({"id":12.0})", "invalid type: floating point `12.0`, expected i64"},
        {reseau_social::DemandeAmi, R"({"id":-3,"fromUserId":"u1","toUsername":"bo","fromCouleur":null})",
         R"({"id":-3,"fromUserId":"u1","toUsername":"bo"})"},
        {reseau_social::DemandeAmi, R"({"id":9223372036854775808})",
         "invalid value: integer `9223372036854775808`, expected i64"},
        {reseau_social::DemandeAmi, R"({"fromUserId":"u1"})", "missing field `id`"},
        {reseau_social::DemandeAmi, "[1,2,3,4,5,6,7,8]", "invalid length 8, expected struct DemandeAmi with 9 elements"},
    };
    for (const auto& c : cas) EXPECT_EQ(lu(lecture_json::lire_enregistrement(Json::parse(c.entree), c.schema)), c.attendu) << c.entree;

    // A list fails whole on its first bad element.
    const auto liste = Json::parse(R"([{"id":"1","username":"a"},{"id":"2"},{"id":3,"username":"c"}])");
    EXPECT_EQ(lu(lecture_json::lire_liste(liste, reseau_social::ProfilUser)), "missing field `username`");
    EXPECT_EQ(lu(lecture_json::lire_liste(Json::parse(R"([{"id":"1","username":"a"},{"id":"2","username":"b"}])"),
                                          reseau_social::ProfilUser)),
              R"([{"id":"1","username":"a"},{"id":"2","username":"b"}])");
}

TEST(EnregistrementsCommunaute, ReponseAuthLueDuTexte) {
    struct Cas { std::string_view texte, attendu; };
    const Cas cas[] = {
        {R"({"ok": true})", R"({"ok":true})"},
        {" \r\n{\"ok\":false,\"error\":\"Mot de passe incorrect\"}\t", R"({"ok":false,"error":"Mot de passe incorrect"})"},
        // Two independent ids, each under its own key, "user_id" first.
        {R"({"userId":"5","ok":true,"user_id":"4","token":"t"})", R"({"ok":true,"token":"t","user_id":"4","userId":"5"})"},
        {R"({"ok":true,"token":null,"username":"ana","extra":[1,{"k":2}]})", R"({"ok":true,"username":"ana"})"},
        {R"({"ok": "true"})", "invalid type: string \"true\", expected a boolean at line 1 column 13"},
        {R"({"token":"t"})", "missing field `ok` at line 1 column 13"},
        {R"({"ok":true,"token":"a","token":"b"})", "duplicate field `token` at line 1 column 30"},
        {R"({"ok": true, "user_id": 5})", "invalid type: integer `5`, expected a string at line 1 column 25"},
        {R"({"ok":null})", "invalid type: null, expected a boolean at line 1 column 10"},
        {"", "EOF while parsing a value at line 1 column 0"},
        {R"({"ok":true})" " x", "trailing characters at line 1 column 13"},
        {"<html>", "expected value at line 1 column 1"},
        {"[true,null,null,null,null,null]", R"({"ok":true})"},
        {"[true,null,null,null,null,null,null]", "invalid length 7, expected fewer elements in array at line 1 column 36"},
        {"[true]", "invalid length 1, expected struct ReponseAuth with 6 elements at line 1 column 6"},
        {"42", "invalid type: integer `42`, expected struct ReponseAuth at line 1 column 2"},
    };
    for (const auto& c : cas) {
        EXPECT_EQ(lu(lecture_json::lire_enregistrement_texte(c.texte, reseau_social::ReponseAuth, CleRepetee::refusee)),
                  c.attendu)
            << c.texte;
    }
}
