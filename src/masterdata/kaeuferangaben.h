#pragma once

#include <QString>

/// What the buyer's e-invoice needs beyond the customer block: remembered per customer in
/// Kunden.ini (reference, e-mail) or split from "PLZ + Ort" (postcode, town, country).
struct Kaeuferangaben {
    QString referenz; ///< BT-10: Leitweg-ID or the reference the buyer gave
    QString email;
    QString plz;
    QString ort;
    QString land;
    /// The customer's own payment terms from Kunden.ini, as written there ("" keeps the seller's):
    /// days until due, cash discount percent and days.
    QString zahlungsfrist{};
    QString skontoProzent{};
    QString skontoTage{};
};
