// The pure pieces of the chat: the IRC parsers, the chat message record, the line buffer and the
// outgoing text. Whole lines through the handler are the golden cases (cas_irc_test.cpp).

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "features/chat/twitch/irc/lignes_irc.hpp"
#include "features/chat/twitch/irc/tampon_lignes.hpp"
#include "features/chat/twitch/irc/texte_sortant.hpp"

using namespace chat;

namespace {

constexpr std::int64_t maintenant = 1700000000000;
const OptionsMessage options{maintenant, "https://emotes.test"};

MessageChat message(std::string_view tags, std::string_view prefix = "v!v@v", std::optional<std::string> texte = "t") {
    auto m = construire_message_chat(parser_tags_irc(tags), prefix, texte, options);
    EXPECT_TRUE(m.has_value()) << tags;
    return m.value_or(MessageChat{});
}

}  // namespace

TEST(LignesIrc, Tags) {
    struct Cas {
        std::string_view entree;
        TagsIrc attendu;
    };
    const Cas cas[] = {
        {"a=1;b=2", {{"a", "1"}, {"b", "2"}}},
        {"a", {{"a", ""}}},                         // no "=": present, empty
        {"a=1;a=2", {{"a", "2"}}},                   // the later wins
        {"a=b=c", {{"a", "b=c"}}},                   // everything after the first "="
        {R"(m=a\sb\:c)", {{"m", R"(a\sb\:c)"}}},    // escapes kept as received
        {"a=;;b", {{"a", ""}, {"", ""}, {"b", ""}}},  // every piece counts
    };
    for (const auto& c : cas) EXPECT_EQ(parser_tags_irc(c.entree), c.attendu) << c.entree;
}

TEST(LignesIrc, Message) {
    struct Cas {
        std::string_view entree;
        std::string prefix, command;
        std::vector<std::string> params;
        std::optional<std::string> trailing;
    };
    const Cas cas[] = {
        {":v!v@v PRIVMSG #c :a :b  ", "v!v@v", "PRIVMSG", {"#c"}, "a :b"},
        {":v!v@v PRIVMSG #c :  a", "v!v@v", "PRIVMSG", {"#c"}, "  a"},
        {"PING :tmi.twitch.tv", "", "PING", {}, "tmi.twitch.tv"},
        {":tmi.twitch.tv CLEARCHAT #c nerixyz", "tmi.twitch.tv", "CLEARCHAT", {"#c", "nerixyz"}, std::nullopt},
        {":seul", "", "", {}, "seul"},                         // a colon without a space: no prefix
        {":p  \u00a0 CMD a\u2003b", "p", "CMD", {"a", "b"}, std::nullopt},  // Unicode white space
        {"\u00a0 CMD :x \u00a0", "", "CMD", {}, "x"},          // trimmed at both ends
        {"", "", "", {}, std::nullopt},
        {":p :tout", "p", "", {}, "tout"},
    };
    for (const auto& c : cas) {
        const auto m = parser_message_irc(c.entree);
        EXPECT_EQ(m.prefix, c.prefix) << c.entree;
        EXPECT_EQ(m.command, c.command) << c.entree;
        EXPECT_EQ(m.params, c.params) << c.entree;
        EXPECT_EQ(m.trailing, c.trailing) << c.entree;
    }
}

TEST(LignesIrc, SeparationDesTags) {
    EXPECT_EQ(separer_tags("@a=1 :p CMD").reste, ":p CMD");
    EXPECT_EQ(separer_tags("@a=1 :p CMD").tags.at("a"), "1");
    EXPECT_EQ(separer_tags("@a=1").reste, "a=1");
    EXPECT_TRUE(separer_tags("@a=1").tags.empty());
    EXPECT_EQ(separer_tags(":p CMD").reste, ":p CMD");
    EXPECT_EQ(commande_de("@a=1 :tmi.twitch.tv PONG tmi.twitch.tv :x"), "PONG");
}

TEST(LignesIrc, LoginEtNomAffiche) {
    EXPECT_FALSE(construire_message_chat({}, "", "t", options));
    EXPECT_FALSE(construire_message_chat({}, "!v@v", "t", options));
    EXPECT_EQ(message("", "viewer").login, "viewer");
    EXPECT_EQ(message("", "viewer").display_name, "viewer");
    EXPECT_EQ(message("display-name=").display_name, "v");
    EXPECT_EQ(message("display-name=Vé").display_name, "Vé");
    EXPECT_EQ(message("", "v!v@v", std::nullopt).texte, "");
    const auto sans_tags = message("");
    EXPECT_EQ(sans_tags.id, "");
    EXPECT_EQ(sans_tags.user_id, "");
    EXPECT_EQ(sans_tags.couleur, "");
    EXPECT_FALSE(sans_tags.avatar_url);
}

TEST(LignesIrc, Horodatage) {
    struct Cas {
        std::string_view tag;
        std::int64_t attendu;
    };
    const Cas cas[] = {
        {"tmi-sent-ts=1507246572675", 1507246572675},
        {"tmi-sent-ts=-5", -5},
        {"tmi-sent-ts=+5", 5},
        {"tmi-sent-ts=-9223372036854775808", INT64_MIN},
        {"tmi-sent-ts=9223372036854775807", INT64_MAX},
        {"tmi-sent-ts=9223372036854775808", maintenant},
        {"tmi-sent-ts=12345678901234567890", maintenant},
        {"tmi-sent-ts=12a", maintenant},
        {"tmi-sent-ts=-", maintenant},
        {"tmi-sent-ts=", maintenant},
        {"", maintenant},
    };
    for (const auto& c : cas) EXPECT_EQ(message(c.tag).timestamp, c.attendu) << c.tag;
}

TEST(LignesIrc, Badges) {
    struct Cas {
        std::string_view tag;
        std::vector<std::pair<std::string, std::string>> attendu;
    };
    const Cas cas[] = {
        {"badges=moderator/1,subscriber/12", {{"moderator", "1"}, {"subscriber", "12"}}},
        {"badges=vip", {{"vip", "0"}}},
        {"badges=vip/", {{"vip", ""}}},
        {"badges=/1,,vip/1", {{"vip", "1"}}},
        {"badges=a/b/c", {{"a", "b/c"}}},
        {"badges=", {}},
    };
    for (const auto& c : cas) {
        std::vector<std::pair<std::string, std::string>> lus;
        for (const auto& b : message(c.tag).badges) lus.emplace_back(b.type, b.version);
        EXPECT_EQ(lus, c.attendu) << c.tag;
    }
}

TEST(LignesIrc, Emotes) {
    struct Cas {
        std::string_view tag;
        std::vector<std::tuple<std::string, std::uint64_t, std::uint64_t>> attendu;
    };
    const Cas cas[] = {
        {"emotes=25:0-4,6-10/1902:12-16", {{"25", 0, 4}, {"25", 6, 10}, {"1902", 12, 16}}},
        {"emotes=25:04", {}},                       // a range without "-"
        {"emotes=25:x-+3", {{"25", 0, 3}}},         // a bound that does not read is 0
        {"emotes=25:1-99999999999999999999", {{"25", 1, 0}}},
        {"emotes=25/:0-1/26:0-1", {{"26", 0, 1}}},  // no ":" or an empty id: skipped
        {"emotes=emotesv2_4c3b1d2a:0-3", {{"emotesv2_4c3b1d2a", 0, 3}}},
        // an id that is not letters, digits and "_" never reaches the address
        {"emotes=a.b:0-1/a?b:0-1/25%2F:0-1/<x>:0-1/25:2-3", {{"25", 2, 3}}},
        {"emotes=", {}},
    };
    for (const auto& c : cas) {
        std::vector<std::tuple<std::string, std::uint64_t, std::uint64_t>> lus;
        for (const auto& e : message(c.tag).emotes) {
            lus.emplace_back(e.id, e.start, e.end);
            EXPECT_EQ(e.url, "https://emotes.test/emoticons/v2/" + e.id + "/default/dark/1.0");
        }
        EXPECT_EQ(lus, c.attendu) << c.tag;
    }
}

TEST(LignesIrc, ValeursControlees) {
    EXPECT_EQ(message("color=#1E90ff").couleur, "#1E90ff");
    for (const auto* couleur : {"color=red", "color=#12345", "color=#1234567", "color=#12345g",
                                "color=#123456)url(x)", "color="}) {
        EXPECT_EQ(message(couleur).couleur, "") << couleur;
    }
    EXPECT_TRUE(user_id_valide("1337"));
    for (const auto* id : {"", "12a", "-1", "1 2", "../1"}) EXPECT_FALSE(user_id_valide(id)) << id;
}

TEST(LignesIrc, ActionSansSonEnveloppe) {
    struct Cas {
        std::string_view entree, texte;
    };
    const Cas cas[] = {
        {"\x01" "ACTION danse\x01", "danse"},
        {"\x01" "ACTION danse", "danse"},
        {"\x01" "ACTION\x01", ""},
        {"\x01" "ACTIONS x\x01", "\x01" "ACTIONS x\x01"},  // another CTCP word stays as it is
        {"pas une action", "pas une action"},
    };
    for (const auto& c : cas) EXPECT_EQ(message("", "v!v@v", std::string(c.entree)).texte, c.texte) << c.entree;
}

TEST(TamponLignes, DecoupageDesTrames) {
    TamponLignes t;
    const auto vider = [&] {
        std::vector<std::string> lignes;
        while (auto l = t.suivante()) lignes.push_back(*l);
        return lignes;
    };
    t.ajouter_texte("PRIVMSG #c :deb");
    EXPECT_TRUE(vider().empty());
    t.ajouter_texte("ut\r\n");
    EXPECT_EQ(vider(), std::vector<std::string>{"PRIVMSG #c :debut"});

    t.ajouter_texte("a\r\nb\nc");
    EXPECT_EQ(vider(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(t.reste(), "c");
    t.ajouter_texte("\r\n\r\n\r\n");
    EXPECT_EQ(vider(), (std::vector<std::string>{"c", "", ""}));  // empty CR LF lines are handed over

    t.ajouter_texte("\n\nx\r\r\n");  // lone LFs: empty lines are skipped; the CR LF line comes first
    EXPECT_EQ(vider(), (std::vector<std::string>{"\n\nx\r"}));

    t.ajouter_texte("y\r\r\nz\r\r");
    t.ajouter_texte("\n");
    EXPECT_EQ(vider(), (std::vector<std::string>{"y\r", "z\r"}));

    // A binary frame ends lines at CR LF only.
    t.ajouter_binaire("p\nq\r\nr\n");
    EXPECT_EQ(vider(), std::vector<std::string>{"p\nq"});
    EXPECT_EQ(t.reste(), "r\n");
}

TEST(TamponLignes, LigneTropLongueIgnoreeSansEtreGardee) {
    constexpr auto max = TamponLignes::longueur_max;
    const auto vider = [](TamponLignes& t) {
        std::vector<std::string> lignes;
        while (auto l = t.suivante()) lignes.push_back(*l);
        return lignes;
    };
    const std::string longue(max + 1, 'x');
    struct Cas {
        std::string_view nom;
        std::vector<std::pair<std::string, bool>> trames;  // text (true) or binary
        std::vector<std::string> lignes;
        std::size_t ignorees;
    };
    const std::vector<Cas> cas = {
        {"au plus juste", {{std::string(max, 'a') + "\r\nsuite\r\n", true}}, {std::string(max, 'a'), "suite"}, 0},
        {"entre deux lignes", {{"avant\r\n" + longue + "\r\napres\r\n", true}}, {"avant", "apres"}, 1},
        {"CR LF d'abord", {{"avant\n" + longue + "\r\napres\n", true}}, {"apres"}, 1},  // CR LF first
        {"entre deux LF", {{"avant\n" + longue + "\napres\n", true}}, {"avant", "apres"}, 1},
        {"en reste puis CR LF", {{longue, true}, {"yyy\r\napres\r\n", true}}, {"apres"}, 1},
        {"en reste puis LF", {{longue, true}, {"yyy\napres\n", true}}, {"apres"}, 1},
        {"CR LF à cheval", {{longue + "\r", false}, {"\napres\r\n", false}}, {"apres"}, 1},
        {"LF seul en binaire", {{longue, false}, {"y\ny\r\napres\r\n", false}}, {"apres"}, 1},
        {"deux de suite", {{longue + "\r\n" + longue + "\r\nfin\r\n", true}}, {"fin"}, 2},
    };
    for (const auto& c : cas) {
        TamponLignes t;
        std::vector<std::string> lignes;
        std::size_t ignorees = 0;
        for (const auto& [trame, texte] : c.trames) {
            if (texte) t.ajouter_texte(trame);
            else t.ajouter_binaire(trame);
            for (auto& l : vider(t)) lignes.push_back(std::move(l));
            ignorees += t.prendre_ignorees();
            EXPECT_LE(t.reste().size(), max) << c.nom;
        }
        EXPECT_EQ(lignes, c.lignes) << c.nom;
        EXPECT_EQ(ignorees, c.ignorees) << c.nom;
        EXPECT_EQ(t.prendre_ignorees(), 0u) << c.nom;
    }

    // A 100 MB line in frames of 1 MiB: one line dropped, nothing of it kept, the next line whole.
    TamponLignes t;
    t.ajouter_texte("@tags=1 :a!a@a PRIVMSG #c :");
    EXPECT_TRUE(vider(t).empty());
    const std::string mega(1 << 20, 'z');
    std::size_t ignorees = 0;
    for (int i = 0; i < 100; ++i) {
        t.ajouter_texte(mega);
        EXPECT_TRUE(vider(t).empty());
        EXPECT_TRUE(t.reste().empty());
        ignorees += t.prendre_ignorees();
    }
    t.ajouter_texte("zzz\r\nPING :suivant\r\n");
    EXPECT_EQ(vider(t), std::vector<std::string>{"PING :suivant"});
    EXPECT_EQ(ignorees + t.prendre_ignorees(), 1u);
}

TEST(TexteSortant, UneSeuleLigneBornee) {
    EXPECT_EQ(preparer_texte_chat("a\r\nb\nc"), "a  b c");
    EXPECT_EQ(preparer_texte_chat(std::string("a\0b\x01" "c\x7f\td", 8)), "abcd");
    EXPECT_EQ(preparer_texte_chat(""), "");

    std::string texte;
    for (int i = 0; i < 480; ++i) texte += "é";
    EXPECT_EQ(preparer_texte_chat(texte), texte);
    EXPECT_EQ(preparer_texte_chat(texte + "😀"), texte + "…");
    EXPECT_EQ(preparer_texte_chat(texte + "\x01\x02"), texte);  // only controls beyond 480: nothing cut
    const std::string avec_saut = std::string(200, 'a') + "\n" + std::string(300, 'b');
    EXPECT_EQ(preparer_texte_chat(avec_saut), std::string(200, 'a') + " " + std::string(279, 'b') + "…");

    EXPECT_EQ(ligne_privmsg("streameuse", "salut"), "PRIVMSG #streameuse :salut\r\n");
    EXPECT_EQ(ligne_ping("tmi.twitch.tv"), "PING :tmi.twitch.tv\r\n");
}
