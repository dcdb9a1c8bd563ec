/*
 * Turns a field specification into the Python expression that declares it in a Django model, with
 * ready-made arguments for the types in a table and an empty argument list for others.
 */
#include "codegen/django_field.hpp"

#include <string_view>
#include <utility>

namespace codegen::django_field {
namespace {

// The type must equal a key exactly, case included. A type that Django does not accept without
// arguments needs a row here, as DecimalField does for its digits and ForeignKey for its target
// and on_delete.
constexpr std::pair<std::string_view, std::string_view> known_types[] = {
    {"CharField", "models.CharField(max_length=255)"},
    {"TextField", "models.TextField()"},
    {"SlugField", "models.SlugField(max_length=255)"},
    {"EmailField", "models.EmailField()"},
    {"URLField", "models.URLField()"},
    {"IntegerField", "models.IntegerField()"},
    {"SmallIntegerField", "models.SmallIntegerField()"},
    {"BigIntegerField", "models.BigIntegerField()"},
    {"PositiveIntegerField", "models.PositiveIntegerField()"},
    {"FloatField", "models.FloatField()"},
    {"DecimalField", "models.DecimalField(max_digits=10, decimal_places=2)"},
    {"BooleanField", "models.BooleanField(default=False)"},
    {"DateField", "models.DateField()"},
    {"TimeField", "models.TimeField()"},
    {"DateTimeField", "models.DateTimeField()"},
    {"ForeignKey", "models.ForeignKey('self', on_delete=models.CASCADE)"},
};

} // namespace

std::string django_field_expr(const field::Field& field) {
    for (const auto& [type, expr] : known_types) {
        if (field.field_type == type) return std::string(expr);
    }
    // Any other type is taken at its word, without arguments.
    std::string out = "models.";
    // For example, UUIDField has no row and becomes models.UUIDField().
    out += field.field_type;
    out += "()";
    return out;
}

} // namespace codegen::django_field
