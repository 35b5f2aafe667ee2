#pragma once
// The words the window shows for the contrast library's composition models
// and spin channels; the library itself takes only the enums.
#include <QString>

#include "quarnel/core/contrast.h"

inline QString composition_model_text(contrast::CompositionModel model) {
    return model == contrast::CompositionModel::two_phase
               ? QStringLiteral("Two-phase linear SLD (volume mixing)")
               : QStringLiteral("Formula-based composition (\u03C1/\u03BC estimates)");
}

inline QString spin_channel_text(contrast::SpinChannel spin) {
    switch (spin) {
    case contrast::SpinChannel::up:
        return QStringLiteral("Spin up");
    case contrast::SpinChannel::down:
        return QStringLiteral("Spin down");
    case contrast::SpinChannel::nuclear:
        break;
    }
    return QStringLiteral("Nuclear only");
}
