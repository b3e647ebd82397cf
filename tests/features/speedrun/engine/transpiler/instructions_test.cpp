#include <gtest/gtest.h>

#include "features/speedrun/engine/transpiler/cas_passe.hpp"
#include "features/speedrun/engine/transpiler/passes.hpp"

using namespace speedrun::transpiler;

TEST(TranspilerInstructions, Foreach) {
    verifier(transpile_foreach,
             {
                 {"foreach (KeyValuePair<string, int> pair in vars.map) {",
                  "for (const __pair of __elements_parcourus(vars.map)) { var pair = __pair;"},
                 {"foreach (let x in list) if (x) { a; } else b;",
                  "for (const __x of __elements_parcourus(list)) { var x = __x; if (x) { a; } else b;}"},
                 {"foreach (KeyValuePair<int, int> let in d) {", "for (const ____kv of __elements_parcourus(d)) { var __kv = ____kv;"},
                 {"foreach ( in d) {", "for (const __x of __elements_parcourus(d)) { var x = __x;"},
                 {"foreach (x) {} foreach (let y in z) {", "foreach (x) {} foreach (let y in z) {"},
                 {"foreach (let x in l) f(x)", "for (const __x of __elements_parcourus(l)) { var x = __x; f(x)"},
                 {"foreach", "foreach"},
             });
}

TEST(TranspilerInstructions, ChainesVerbatimEtSecondes) {
    verifier(transpile_verbatim_strings, {
                                             {"@\"C:\\dir\\\"", "\"C:\\\\dir\\\\\""},
                                             {"@\"a\"\"b\"", "\"a\\\"b\""},
                                             {"@\"l1\r\nl2\"", "\"l1\\nl2\""},
                                             {"\"x@\"y\"", "\"x\"y\""},
                                             {"a@b @\"sans fin", "a@b \"sans fin"},
                                         });
    verifier(transpile_date_seconds, {
                                         {"d.Second", "d.getSeconds()"},
                                         {"t.Seconds + d.Second2 + d.Second_", "t.Seconds + d.Second2 + d.Second_"},
                                         {"a.Second.Second;", "a.getSeconds().getSeconds();"},
                                     });
}

TEST(TranspilerInstructions, AppelsReecrits) {
    verifier(transpile_intptr_add, {
                                       {"IntPtr.Add(IntPtr.Add(b, 4), 8)", "((b + 4) + 8)"},
                                       {"IntPtr.Add(p)", "(p)"},
                                       {"IntPtr.Add( p )", "( p )"},
                                       {"x = IntPtr.Add(", "x = IntPtr.Add("},
                                       {"IntPtr.Add(a, f(b, c))", "(a + f(b, c))"},
                                   });
    verifier(transpile_default_values, {
                                           {"default(int)", "null"},
                                           {"default(Dictionary<int, int>) ?? x", "null ?? x"},
                                           {"default(", "default("},
                                           {"default(x", "default(x"},
                                       });
    verifier(transpile_nameof, {
                                   {"nameof(vars.count)", "\"vars.count\""},
                                   {"nameof( x )", "\"x\""},
                                   {"nameof(", "nameof("},
                               });
    verifier(transpile_using, {
                                  {"using (let r = Open(p)) { a; }", "let r = Open(p); { a; }"},
                                  {"using (Stream s = File.Open(p))", "let s = File.Open(p);"},
                                  {"using (stream) { a; }", " { a; }"},
                                  {"using(var x = y) b;", "let x = y; b;"},
                                  {"using (a) using(var b = 1) c;", " let b = 1; c;"},
                                  {"using (A b.c = d) e;", " e;"},
                                  {"using (x", ""},
                              });
}

TEST(TranspilerInstructions, Abonnements) {
    verifier(transpile_event_handlers,
             {
                 {"timer.OnSplit -= OnSplit;", "timer.OnSplit.__unsubscribe(OnSplit);"},
                 {"timer.OnStart += OnStart;", "timer.OnStart.__subscribe(OnStart);"},
                 {"vars.log += 'x';", "vars.log += 'x';"},
                 {"vars.n += 1;", "vars.n += 1;"},
                 {"btn.Click += (s, e) => { a(); };", "btn.Click.__subscribe((s, e) => { a(); });"},
                 {"x.Changed += delegate { a(); };", "x.Changed.__subscribe(delegate { a(); });"},
                 {"w.EntryWritten += new EntryWrittenEventHandler(f);",
                  "w.EntryWritten.__subscribe(new EntryWrittenEventHandler(f));"},
                 {"vars.total += current.delta;", "vars.total += current.delta;"},
                 {"i += 5; x = a ? b : c;", "i += 5; x = a ? b : c;"},
                 {"a += ", "a += "},
                 {"timer.OnReset += (s, e) => { f(); }", "timer.OnReset.__subscribe((s, e) => { f(); })"},
                 {"timer.OnReset += h(", "timer.OnReset.__subscribe(h()"},
                 {"a+=b; c -=d", "a+=b; c -=d"},
             });
}
