// Keeps the library non-empty until its first source lands.
namespace { [[maybe_unused]] int unused_cpu; }
