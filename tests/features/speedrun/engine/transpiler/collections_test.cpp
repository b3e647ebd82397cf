#include <gtest/gtest.h>

#include "features/speedrun/engine/transpiler/cas_passe.hpp"
#include "features/speedrun/engine/transpiler/passes.hpp"

using namespace speedrun::transpiler;

TEST(TranspilerCollections, SurveillantsMemoire) {
    verifier(transpile_memory_watchers,
             {
                 {"new MemoryWatcher<int>(new DeepPointer(0x30, 0x24))",
                  "new MemoryWatcher(new DeepPointer(0x30, 0x24), 'int')"},
                 {"new MemoryWatcher< bool > ( p )", "new MemoryWatcher(p, 'bool')"},
                 {"new MemoryWatcher<string>(p)", "new MemoryWatcher<string>(p)"},
                 {"new MemoryWatcher<int>", "new MemoryWatcher<int>"},
                 {"new MemoryWatcher<int>(\")\")", "new MemoryWatcher(\")\", 'int')"},
                 {"new MemoryWatcher<int(p)", "new MemoryWatcher<int(p)"},
             });
}

TEST(TranspilerCollections, InitialiseursDObjets) {
    verifier(transpile_object_initializer,
             {
                 {"vars.w = new Watcher { Size = 4, Offset = 0x10 };",
                  "vars.w = (() => { var __o = __SKIP__Watcher(); __o.Size = 4; __o.Offset = 0x10; return __o; })();"},
                 {"vars.q = new Queue(5) { a, b };",
                  "vars.q = (() => { var __l = __SKIP__Queue(5); __l.Add(a); __l.Add(b); return __l; })();"},
                 {"vars.ids = new int[] { 1, 2, 3 };", "vars.ids = [1, 2, 3];"},
                 {"vars.f = new Foo();", "vars.f = __SKIP__Foo();"},
                 {"new Foo { }", "__SKIP__Foo()"},
                 {"new { A = 1 }", "__SKIP__{ A = 1 }"},
                 {"new Foo() { // only a comment\n}", "__SKIP__Foo()"},
                 {"x = 1; // new Foo { A = 1 }", "x = 1; // __SKIP__Foo { A = 1 }"},
                 {"s = \"//\"; new Foo { A = 1 }", "s = \"//\"; __SKIP__Foo { A = 1 }"},
                 {"new List<int> { 1 }", "__SKIP__List<int> { 1 }"},
                 {"new Foo { A = \"}\", B }", "(() => { var __o = __SKIP__Foo(); __o.A = \"}\"; return __o; })()"},
                 {"new Foo(1) x { }", "__SKIP__Foo(1) x { }"},
                 {"new Foo { A = 1", "__SKIP__Foo { A = 1"},
                 {"new Foo", "__SKIP__Foo"},
                 {"new int[] { 1, // un\n 2 }", "[1, 2]"},
             });
}

TEST(TranspilerCollections, Dictionnaires) {
    verifier(transpile_dictionary_initializers,
             {
                 {"new Dictionary<int, int> { { 1, 10 }, { 2, 20 } }",
                  "(() => { var m = new Map(); m.set(1, 10); m.set(2, 20); return m; })()"},
                 {"new Dictionary<string, int>();", "__DICTSKIP__Dictionary<string, int>();"},
                 {"new Dictionary<int, int>() { [1] = 2 }", "new Map()"},
                 {"new Dictionary<int, List<int>>() { { 1, new List<int>() { 2, 3 } } }",
                  "(() => { var m = new Map(); m.set(1, [2, 3]); return m; })()"},
                 {"new Dictionary<int, int> { { 1 } }", "new Map()"},
                 {"new Dictionary<int, int> { { 1, 2 }", "(() => { var m = new Map(); m.set(1, 2); return m; })()"},
             });
}

TEST(TranspilerCollections, ListesEnsemblesTuplesTableaux) {
    verifier(transpile_list_initializer,
             {
                 {"new List<int>() { x, y }", "[x, y]"},
                 {"new List<int>() { 1, // un\n}", "[1, // un\n]"},
                 {"new List<int> { 1, 2 };", "[1, 2];"},
                 {"new List<int> { 1 }; f() { 2 }", "[1]; f() { 2 }"},
                 {"new List<int>(n); f() { 2 }", "new List<int>(n); f() { 2 }"},
                 {"new List<int>();", "new List<int>();"},
             });
    verifier(transpile_hashset_initializers,
             {
                 {"new HashSet<int>() { 1, 2 }", "new Set([1, 2])"},
                 {"new HashSet<int>() { }", "new Set()"},
                 {"new HashSet<int>(); new HashSet<int>() { 1 }", "new HashSet<int>(); new Set([1])"},
                 {"new HashSet<int> { 1 }", "new Set([1])"},
                 {"new HashSet<int>(xs) { 1 }; g() { 2 }", "new HashSet<int>(xs) { 1 }; g() { 2 }"},
             });
    verifier(transpile_tuples, {
                                   {"new Tuple<int, string>(1, \"a\")", "[1, \"a\"]"},
                                   {"new Tuple<int>( a )", "[ a ]"},
                                   {"new Tuple<int>", "new Tuple<int>"},
                               });
    verifier(transpile_array_allocations, {
                                              {"new byte[count * 2]", "new Array(count * 2)"},
                                              {"new ulong[4]", "new ulong[4]"},
                                              {"new int[]", "new int[]"},
                                              {"new int[\"]\"]", "new Array(\"]\")"},
                                              {"new  string[n]", "new Array(n)"},
                                              {"new int[4", "new int[4"},
                                          });
}
