#pragma once
// The translator's passes that do more than a plain replacement. Each takes the whole text and returns
// the new text; the pipeline runs them in a fixed order and they rely on one another.

#include <string>
#include <string_view>

namespace speedrun::transpiler {

// C# forms JavaScript cannot parse: preprocessor lines become comments, numeric literals lose their type
// suffix, generic argument lists written with spaces are joined to their name, typed constants lose their
// type.
std::string comment_preprocessor_lines(std::string_view texte);
std::string strip_numeric_suffixes(std::string_view texte);
std::string join_spaced_generics(std::string_view texte);
std::string declare_constants(std::string_view texte);
// «catch (Exception e)» becomes «catch (e)»; «new[] { a, b }» becomes «[ a, b ]».
std::string transpile_typed_catch(std::string_view texte);
std::string transpile_implicit_arrays(std::string_view texte);

// Declarations, casts and type syntax.
std::string strip_delegate_casts(std::string_view texte);
std::string declare_typed_variables(std::string_view texte);
std::string declare_class_typed_variables(std::string_view texte);
std::string declare_array_variables(std::string_view texte);
// «T[,] t = { { a, b }, … }» becomes an array of rows, and its uses t[i, j] and t.GetLength(n) follow.
std::string transpile_rectangular_arrays(std::string_view texte);
// «(string key, int n) =>» becomes «(key, n) =>».
std::string strip_lambda_parameter_types(std::string_view texte);
std::string strip_as_casts(std::string_view texte);
std::string strip_generic_cast_leftovers(std::string_view texte);
std::string fill_empty_parentheses(std::string_view texte);
std::string strip_generic_call_args(std::string_view texte);
std::string strip_named_arguments(std::string_view texte);

// Initialisers and collections.
std::string transpile_memory_watchers(std::string_view texte);
std::string transpile_object_initializer(std::string_view texte);
std::string transpile_dictionary_initializers(std::string_view texte);
std::string transpile_list_initializer(std::string_view texte);
std::string transpile_hashset_initializers(std::string_view texte);
std::string transpile_tuples(std::string_view texte);
std::string transpile_array_allocations(std::string_view texte);

// Statement rewrites.
std::string transpile_foreach(std::string_view texte);
std::string transpile_verbatim_strings(std::string_view texte);
std::string transpile_date_seconds(std::string_view texte);
std::string transpile_intptr_add(std::string_view texte);
std::string transpile_default_values(std::string_view texte);
std::string transpile_using(std::string_view texte);
std::string transpile_event_handlers(std::string_view texte);
std::string transpile_nameof(std::string_view texte);

}  // namespace speedrun::transpiler
