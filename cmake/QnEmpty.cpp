// Stands in for an area that has no code yet.
