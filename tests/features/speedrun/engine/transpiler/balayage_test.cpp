#include <gtest/gtest.h>

#include "features/speedrun/engine/transpiler/balayage.hpp"
#include "features/speedrun/engine/transpiler/cas_passe.hpp"

using namespace speedrun::transpiler;

TEST(TranspilerBalayage, StripGenericArgsEtUnwrapCall) {
    struct Cas {
        std::string_view entree, nom, sortie;
    };
    const Cas generiques[] = {
        {"new Map<string, List<int>>()", "Map", "new Map()"},
        {"List<int", "List", "List"},
        {"MemoryWatcherList<T> x", "List", "MemoryWatcherList x"},
        {"new Set<int>(); Set<a>", "Set", "new Set(); Set"},
        {"Stack Stacks", "Stack", "Stack Stacks"},
    };
    for (const auto& c : generiques) EXPECT_EQ(strip_generic_args(c.entree, c.nom), c.sortie) << c.entree;
    const Cas appels[] = {
        {"new EventHandler(OnSplit)", "new EventHandler(", "OnSplit"},
        {"a(new EventHandler(new EventHandler(f)))", "new EventHandler(", "a(f)"},
        {"x = new EventHandler(", "new EventHandler(", "x = new EventHandler("},
        {"new EventHandler(f; g", "new EventHandler(", "new EventHandler(f; g"},
        {"new EventHandlernew EventHandler((y))", "new EventHandler(", "y"},
    };
    for (const auto& c : appels) EXPECT_EQ(unwrap_call(c.entree, c.nom), c.sortie) << c.entree;
}

TEST(TranspilerBalayage, StripLineComments) {
    verifier(strip_line_comments, {
        {"a, // note\nb", "a, \nb"},
        {"\"http://x\" // note", "\"http://x\" "},
        {"'/' // c", "'/' "},
        {"\"a\\\"//\" x", "\"a\\\"//\" x"},
        {"/* garde */ a", "/* garde */ a"},
        {"/* a // b */ c // d", "/* a // b */ c "},
        {"\"\\\\\" // c", "\"\\\\\" "},
    });
}

TEST(TranspilerBalayage, VirgulesEtAffectations) {
    EXPECT_EQ(find_top_level_comma("f(a, b), c").pos, 7u);
    EXPECT_FALSE(find_top_level_comma("a)b, c").trouvee);  // the depth goes below zero
    EXPECT_FALSE(find_top_level_comma("[a, b]").trouvee);
    EXPECT_EQ(find_top_level_comma("[a, b]").pos, 6u);
    EXPECT_EQ(find_top_level_comma("'a,b'").pos, 2u);  // literals are not recognised

    struct Cas {
        std::string_view texte;
        std::optional<std::size_t> pos;
    };
    const Cas affectations[] = {
        {"x = (a == b)", 2},  {"f(a = 1)", std::nullopt}, {"a == b", std::nullopt}, {"x => y", std::nullopt},
        {"a <= b", std::nullopt}, {"a != b", std::nullopt}, {"a += 1", std::nullopt}, {"a %= 1", 3},
        {"a |= 1", 3},        {"a ^= 1", 3},               {"s = \"=\"", 2},         {"\"=\" == x", std::nullopt},
        {"a === b = c", 8},   {"=x", 0},
    };
    for (const auto& c : affectations) EXPECT_EQ(find_assignment(c.texte), c.pos) << c.texte;

    using V = std::vector<std::string_view>;
    EXPECT_EQ(split_top_level_commas("f(a, b), 'x,y', c"), (V{"f(a, b)", " 'x,y'", " c"}));
    EXPECT_EQ(split_top_level_commas(""), (V{""}));
    EXPECT_EQ(split_top_level_commas("a,"), (V{"a", ""}));
    EXPECT_EQ(split_top_level_commas("{a, b}, \"c\\\",d\""), (V{"{a, b}", " \"c\\\",d\""}));
    EXPECT_EQ(split_top_level_commas("a, // it's, b\nc"), (V{"a", " // it's, b\nc"}));
    EXPECT_EQ(find_assignment("a // x = y\n== b"), std::nullopt);
}

TEST(TranspilerBalayage, FermerInstruction) {
    struct Cas {
        std::string_view texte;
        std::size_t depuis;
        std::string_view sortie;
    };
    const Cas cas[] = {
        {" if (a) { b; } c;", 0, " if (a) { b; } c;}"},
        {"f(a; b); c;", 0, "f(a; b);} c;"},
        {"a) b;", 0, "a) b;}"},
        {"x; y;", 2, "x; y;}"},
        {"sans fin", 0, "sans fin"},
    };
    for (const auto& c : cas) {
        std::string texte(c.texte);
        close_statement_block(texte, c.depuis);
        EXPECT_EQ(texte, c.sortie) << c.texte;
    }
}

TEST(TranspilerBalayage, Correspondances) {
    EXPECT_EQ(fermant_simple("a(b)c)", 0, '(', ')'), 5u);
    EXPECT_EQ(fermant_simple("\")\")", 0, '(', ')'), 1u);
    EXPECT_EQ(fermant_simple("((", 0, '(', ')'), std::nullopt);
    EXPECT_EQ(fermant_avec_chaines("\")\")", 0, '(', ')'), 3u);
    EXPECT_EQ(fermant_avec_chaines("'}' }", 0, '{', '}'), 4u);
    // an escaped backslash ends a literal like any other character
    EXPECT_EQ(fermant_avec_chaines("\"\\\\\") \")", 0, '(', ')'), 4u);
    // comments are skipped, quotes and brackets in them included; a literal left open ends with its line
    EXPECT_EQ(fermant_avec_chaines("a, // can't }\n b }", 0, '{', '}'), 17u);
    EXPECT_EQ(fermant_avec_chaines("a /* } \" */ }", 0, '{', '}'), 12u);
    EXPECT_EQ(fermant_avec_chaines("'\n}", 0, '{', '}'), 2u);
    // a verbatim literal spans lines and doubles its quotes
    EXPECT_EQ(fermant_avec_chaines("@\"a\"\"}\n\\\" }", 0, '{', '}'), 10u);
}
