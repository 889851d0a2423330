#pragma once
// The indicator ledgers read slips through an installed source (indicators/slip_source.h);
// the treasury module installs one that reads through CSlipRecord::QueryRows, so the
// ledgers see slips exactly as the slip documents store them.

namespace qvtreasury {

/// Installs the CSlipRecord-based source into the indicator ledgers (idempotent).
void InstallSlipRecordSource();

}  // namespace qvtreasury
