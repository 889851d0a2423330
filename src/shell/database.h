#pragma once
// The database object that module operations work on (a year data file, the parameter
// database or a temporary file of the same layout).
class CQvDatabase;
