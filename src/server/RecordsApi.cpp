// Placeholder until the server lands.
namespace server {}
