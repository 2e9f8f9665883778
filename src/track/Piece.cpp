#include "track/Piece.h"

#include "platform/engine/GameObject.h"

void Piece::Awake() { coins_.Record(*gameObject()); }

void Piece::Show() {
    if (!gameObject()->activeSelf()) coins_.Restore();
    gameObject()->SetActive(true);
}
