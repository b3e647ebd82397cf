#include <gtest/gtest.h>

#include "lib/contrat/ecriture.hpp"

#include <filesystem>

#include <fmt/format.h>

#include "aides/aides.hpp"
#include "features/speedrun/asl/lss/parser_lss.hpp"

using speedrun::extraire_balise;
using speedrun::parser_lss;
using speedrun::parser_temps_lss;

namespace {

std::string segment(std::string_view nom, std::string_view pb) {
    return fmt::format("<Segment><Name>{}</Name><SplitTimes>{}</SplitTimes></Segment>", nom, pb);
}

}  // namespace

TEST(LssReader, Temps) {
    struct Cas {
        std::string_view texte;
        std::optional<double> secondes;
    };
    const Cas cas[] = {
        {"00:01:23.4560000", 83.456}, {"1:05", 65.0},       {"7.5", 7.5},       {"-0:30", -30.0},
        {"1:2:3", 3723.0},            {" 1:2:3 \n", 3723.0}, {".5", 0.5},       {"5.", 5.0},
        {"1e1", 10.0},                {"1:2:3:4", {}},      {"", {}},           {"abc", {}},
        {"1:", {}},                   {":", {}},            {"1 :2", {}},       {"inf", {}},
        {"nan", {}},                  {"0x10", {}},         {"-", {}},          {"1e", {}},
    };
    for (const auto& c : cas) EXPECT_EQ(parser_temps_lss(c.texte), c.secondes) << c.texte;
}

TEST(LssReader, ExtraireBalise) {
    struct Cas {
        std::string_view texte, balise;
        std::optional<std::string_view> interieur;
    };
    const Cas cas[] = {
        {"<Name> a &amp; b </Name>", "Name", " a &amp; b "},
        {"<NAME a=\"1\">x</NAME>", "name", "x"},
        {"<Name/>", "Name", ""},
        {"<Name />x</Name>", "Name", ""},
        {"<Names>x</Name>", "Name", "x"},  // a longer tag name is taken too
        {"<Name><Name>x</Name></Name>", "Name", "<Name>x"},
        {"<Name>x</ Name>", "Name", std::nullopt},
        {"<Name x", "Name", std::nullopt},
        {"rien", "Name", std::nullopt},
    };
    for (const auto& c : cas) EXPECT_EQ(extraire_balise(c.texte, c.balise), c.interieur) << c.texte;
}

TEST(LssReader, SegmentsEtTempsPersonnels) {
    const std::string texte =
        "<Run><GameName>\n   Banjo &amp; Kazooie\n  </GameName><CategoryName>Any%</CategoryName><Segments>" +
        segment("Un", R"(<SplitTime name="Personal Best"><RealTime>00:01:00</RealTime><GameTime>00:00:58.5</GameTime></SplitTime>)") +
        segment("Deux", R"(<SplitTime name="Autre"><RealTime>1:00</RealTime></SplitTime><SplitTime name="personal best"><RealTime>2:00</RealTime></SplitTime>)") +
        segment("Trois", R"(<SplitTime name="Personal Best" />)") +
        segment("  WatchYr&lt;3Die&#33;&#x1F600;&bogus;&#0; ", R"(<SplitTime name="Personal Best"><RealTime>abc</RealTime>)") +
        "<Segment/>" + segment("<Name>Imbriqué", "") + "</Segments></Run>";
    const auto run = parser_lss(texte);
    ASSERT_TRUE(run) << run.error();
    EXPECT_EQ(run->nom_jeu, "Banjo & Kazooie");
    EXPECT_EQ(run->nom_categorie, "Any%");
    struct Attendu {
        std::string_view nom;
        std::optional<double> reel, jeu;
    };
    const Attendu attendus[] = {
        {"Un", 60.0, 58.5},
        {"Deux", 120.0, std::nullopt},
        {"Trois", std::nullopt, std::nullopt},
        {"WatchYr<3Die!\xF0\x9F\x98\x80&bogus;&#0;", std::nullopt, std::nullopt},
        {"<Name>Imbriqué", std::nullopt, std::nullopt},
    };
    ASSERT_EQ(run->segments.size(), std::size(attendus));
    for (std::size_t i = 0; i < std::size(attendus); ++i) {
        EXPECT_EQ(run->segments[i].nom, attendus[i].nom) << i;
        EXPECT_EQ(run->segments[i].pb_real_time, attendus[i].reel) << i;
        EXPECT_EQ(run->segments[i].pb_game_time, attendus[i].jeu) << i;
    }
    const auto json = contrat::json_de(speedrun::noms_utf8_valides(*run));
    // The page reads these very keys, in snake_case.
    EXPECT_EQ(json.dump().substr(0, 65), R"({"nom_jeu":"Banjo & Kazooie","nom_categorie":"Any%","segments":[{)");
    EXPECT_EQ(json["segments"][0].dump(), R"({"nom":"Un","pb_real_time":60.0,"pb_game_time":58.5})");
    EXPECT_EQ(json["segments"][2].dump(), R"({"nom":"Trois","pb_real_time":null,"pb_game_time":null})");
}

TEST(LssReader, FormesDuTempsPersonnel) {
    // The time written inside the split time itself, and the element of the first format: both are the
    // real time; the modern children read as before.
    struct Cas {
        std::string_view forme;
        std::string contenu;
        std::optional<double> reel, jeu;
    };
    const Cas cas[] = {
        {"moderne", R"(<SplitTimes><SplitTime name="Personal Best"><RealTime>00:01:39.39</RealTime><GameTime>1:30</GameTime></SplitTime></SplitTimes>)", 99.39, 90.0},
        {"moderne sans temps", R"(<SplitTimes><SplitTime name="Personal Best" /></SplitTimes>)", std::nullopt, std::nullopt},
        {"ancienne", R"(<SplitTimes><SplitTime name="Personal Best">00:01:39.39</SplitTime></SplitTimes>)", 99.39, std::nullopt},
        {"ancienne illisible", R"(<SplitTimes><SplitTime name="Personal Best">abc</SplitTime></SplitTimes>)", std::nullopt, std::nullopt},
        {"1.0", "<PersonalBestSplitTime>\n 00:01:39.39 \n</PersonalBestSplitTime>", 99.39, std::nullopt},
        {"1.0 vide", "<PersonalBestSplitTime>\n</PersonalBestSplitTime>", std::nullopt, std::nullopt},
    };
    std::string fichier = "<Segments>";
    for (const auto& c : cas) {
        const auto seul = parser_lss(fmt::format("<Segment><Name>{}</Name>{}</Segment>", c.forme, c.contenu));
        ASSERT_TRUE(seul) << c.forme;
        EXPECT_EQ(seul->segments[0].pb_real_time, c.reel) << c.forme;
        EXPECT_EQ(seul->segments[0].pb_game_time, c.jeu) << c.forme;
        fichier += fmt::format("<Segment><Name>{}</Name>{}</Segment>", c.forme, c.contenu);
    }
    // one file mixing them: each segment reads in its own form
    const auto run = parser_lss(fichier + "</Segments>");
    ASSERT_TRUE(run);
    ASSERT_EQ(run->segments.size(), std::size(cas));
    for (std::size_t i = 0; i < std::size(cas); ++i) {
        EXPECT_EQ(run->segments[i].nom, cas[i].forme);
        EXPECT_EQ(run->segments[i].pb_real_time, cas[i].reel) << cas[i].forme;
        EXPECT_EQ(run->segments[i].pb_game_time, cas[i].jeu) << cas[i].forme;
    }
}

TEST(LssReader, MajusculesEtMarqueDOrdre) {
    const std::string usuel = "<GameName>Jeu</GameName>" + segment("A", R"(<SplitTime name="Personal Best"><RealTime>1.5</RealTime></SplitTime>)");
    std::string capitales = "<GAMENAME>Jeu</GAMENAME><SEGMENT><NAME>A</NAME><SPLITTIME NAME=\"PERSONAL BEST\"><REALTIME>1.5</REALTIME></SPLITTIME></SEGMENT>";
    for (const auto& texte : {usuel, "\xEF\xBB\xBF" + usuel, capitales}) {
        const auto run = parser_lss(texte);
        ASSERT_TRUE(run) << texte;
        EXPECT_EQ(run->nom_jeu, "Jeu");
        ASSERT_EQ(run->segments.size(), 1u);
        EXPECT_EQ(run->segments[0].nom, "A");
        EXPECT_EQ(run->segments[0].pb_real_time, 1.5);
    }
}

TEST(LssReader, SegmentNonFerme) {
    const auto run = parser_lss(segment("A", "") + "<Segment><Name>B</Name>" + segment("C", ""));
    ASSERT_TRUE(run);
    // the unclosed B takes C's closing tag: the scan ends after it
    ASSERT_EQ(run->segments.size(), 2u);
    EXPECT_EQ(run->segments[1].nom, "B");
    EXPECT_FALSE(parser_lss("<Segment><Name>B</Name>"));
}

TEST(LssReader, AucunSegment) {
    struct Cas {
        std::string texte, erreur;
    };
    const std::string a_200(199, 'a');
    const Cas cas[] = {
        {"<Segments></Segments>",
         R"(Aucun segment trouvé dans le fichier .lss (occurrences "<Segment": 1, "<Segments": 1, premiers 200 chars: "<Segments></Segments>"))"},
        {"\xEF\xBB\xBF<Segment/>\n\t\"\\",
         R"(Aucun segment trouvé dans le fichier .lss (occurrences "<Segment": 1, "<Segments": 0, premiers 200 chars: "<Segment/>\n\t\"\\"))"},
        {a_200 + "é",
         fmt::format(R"(Aucun segment trouvé dans le fichier .lss (occurrences "<Segment": 0, "<Segments": 0, premiers 200 chars: "{}"))", a_200)},
        {"", R"(Aucun segment trouvé dans le fichier .lss (occurrences "<Segment": 0, "<Segments": 0, premiers 200 chars: ""))"},
        {std::string("\x01\0", 2), R"(Aucun segment trouvé dans le fichier .lss (occurrences "<Segment": 0, "<Segments": 0, premiers 200 chars: "\u{1}\0"))"},
    };
    for (const auto& c : cas) {
        const auto run = parser_lss(c.texte);
        ASSERT_FALSE(run) << c.texte;
        EXPECT_EQ(run.error(), c.erreur);
    }
}

TEST(LssReader, FichiersReels) {
    struct Cas {
        std::string_view fichier, jeu;
        std::size_t segments;
    };
    const Cas cas[] = {
        {"livesplit1.0.lss", "Pac-Man World 3", 4},
        {"livesplit1.4.lss", "Tron: Evolution", 28},
        {"livesplit1.6.lss", "NES Open Tournament Golf", 18},
        {"livesplit1.6_gametime.lss", "Dishonored", 13},
        {"livesplit_fuzz_crash.lss", "lölölöl", 1},
    };
    for (const auto& c : cas) {
        const auto texte = aides::lire_fichier(aides::fixtures() / "lss" / c.fichier);
        const auto run = parser_lss(texte);
        ASSERT_TRUE(run) << c.fichier << " : " << run.error();
        EXPECT_EQ(run->nom_jeu, c.jeu) << c.fichier;
        EXPECT_EQ(run->segments.size(), c.segments) << c.fichier;
    }
}

TEST(LssReader, TempsPersonnelsDuPremierFormat) {
    const auto run = parser_lss(aides::lire_fichier(aides::fixtures() / "lss" / "livesplit1.0.lss"));
    ASSERT_TRUE(run) << run.error();
    const std::optional<double> attendus[] = {std::nullopt, 9.3873318, 13.384439, 16.3653213};
    ASSERT_EQ(run->segments.size(), std::size(attendus));
    for (std::size_t i = 0; i < std::size(attendus); ++i) {
        ASSERT_EQ(run->segments[i].pb_real_time.has_value(), attendus[i].has_value()) << i;
        if (attendus[i]) EXPECT_NEAR(*run->segments[i].pb_real_time, *attendus[i], 1e-9) << i;
        EXPECT_EQ(run->segments[i].pb_game_time, std::nullopt) << i;
    }
}

TEST(LssReader, FichierQuiFaisaitPlanterUnLecteur) {
    const auto run = parser_lss(aides::lire_fichier(aides::fixtures() / "lss" / "livesplit_fuzz_crash.lss"));
    ASSERT_TRUE(run) << run.error();
    EXPECT_EQ(run->nom_categorie, "\xF0\x9F\x91\xAA");
    ASSERT_EQ(run->segments.size(), 1u);
    EXPECT_EQ(run->segments[0].nom, "");  // its name element is spelled "<!Name>"
    EXPECT_EQ(run->segments[0].pb_real_time, 5.08 * 3600);
    EXPECT_EQ(run->segments[0].pb_game_time, std::nullopt);
}
