// Thickness of the planet's air in planet radii: the shell's vertex stage and the scattering
// share it.
const float ATMOSPHERE_THICKNESS = 0.07;
