#pragma once
// The model-field expression for one field specification.

#include <string>

#include "field.hpp"

namespace codegen::django_field {

std::string django_field_expr(const field::Field& field);

} // namespace codegen::django_field
