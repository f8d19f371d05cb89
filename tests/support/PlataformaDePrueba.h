#pragma once
#include "flow/InstanciadorPlayerSegunPlataforma.h"

namespace game::testing {

// Sets the build's platform for one test and puts the previous one back.
class PlataformaDePrueba {
public:
    explicit PlataformaDePrueba(int plataforma) : antes_(InstanciadorPlayerSegunPlataforma::plataformaActual) {
        InstanciadorPlayerSegunPlataforma::plataformaActual = plataforma;
    }
    ~PlataformaDePrueba() { InstanciadorPlayerSegunPlataforma::plataformaActual = antes_; }
    PlataformaDePrueba(const PlataformaDePrueba&) = delete;
    PlataformaDePrueba& operator=(const PlataformaDePrueba&) = delete;

private:
    int antes_;
};

}  // namespace game::testing
