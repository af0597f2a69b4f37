-- Entries that are not tables, or lack five numbers, are skipped.
Image = "whatever_image"
CharList = {
	{ 65, 0, 0, 8, 16 },
	"not a table",
	{ 66, 8, 0 },
	{ 67, 8, 0, 7, 16, "extra" },
	{ "68", 1, 2, 3, 4 },
}
