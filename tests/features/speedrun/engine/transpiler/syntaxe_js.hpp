#pragma once
// The syntax check of translated blocks by the engine the program runs them in: JavaScriptCore, with each
// block inside the function the speedrun engine wraps it in.

#include <JavaScriptCore/JavaScript.h>

#include <string>
#include <string_view>

#include <fmt/format.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace syntaxe_js {

// The engine keeps allocations the leak checker cannot see it reach; they are its own, not ours.
struct SansControleDeFuites {
#if defined(__SANITIZE_ADDRESS__)
    SansControleDeFuites() { __lsan_disable(); }
    ~SansControleDeFuites() { __lsan_enable(); }
#endif
};

// The engine compiles each translated block inside a function of the six method arguments.
inline std::string dans_methode(std::string_view nom, std::string_view code) {
    return fmt::format(
        "globalThis.__asl_{} = function(timer, old, current, vars, game, settings) {{\n"
        "try {{\n{}\n}} catch (e) {{ globalThis.__asl_last_error = e.message; return null; }}\nreturn null;\n}};",
        nom, code);
}

// One context for the whole run, never released: the engine's teardown trips the undefined-behaviour
// checker (its classes carry no type information for it), and a syntax check leaves nothing behind.
inline JSGlobalContextRef contexte_js() {
    static const JSGlobalContextRef contexte = [] {
        [[maybe_unused]] const SansControleDeFuites sans_controle;
        return JSGlobalContextCreate(nullptr);
    }();
    return contexte;
}

// The engine's syntax error for a translated block of the given name, or "" when it parses.
inline std::string erreur_syntaxe(std::string_view nom, std::string_view code) {
    [[maybe_unused]] const SansControleDeFuites sans_controle;
    const std::string source = dans_methode(nom, code);
    JSStringRef script = JSStringCreateWithUTF8CString(source.c_str());
    JSValueRef exception = nullptr;
    const bool valide = JSCheckScriptSyntax(contexte_js(), script, nullptr, 1, &exception);
    JSStringRelease(script);
    if (valide) return "";
    JSStringRef message = JSValueToStringCopy(contexte_js(), exception, nullptr);
    std::string texte(JSStringGetMaximumUTF8CStringSize(message), '\0');
    texte.resize(JSStringGetUTF8CString(message, texte.data(), texte.size()) - 1);
    JSStringRelease(message);
    return texte;
}

}  // namespace syntaxe_js
