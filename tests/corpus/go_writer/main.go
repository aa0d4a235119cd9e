// Writes the files below a folder as a ZIP archive to standard output, the way Go programs write
// one with archive/zip: every entry deflated and streamed (data descriptors), names that are not
// ASCII flagged as UTF-8, the Unix host in "version made by". Entries in name order, one fixed
// time, so that the same folder gives the same bytes.
// usage: go run main.go FOLDER > ARCHIVE.zip
package main

import (
	"archive/zip"
	"io/fs"
	"os"
	"path/filepath"
	"time"
)

func main() {
	root := os.Args[1]
	archive := zip.NewWriter(os.Stdout)
	fixed := time.Date(2026, 1, 1, 0, 0, 0, 0, time.UTC)
	err := filepath.WalkDir(root, func(path string, entry fs.DirEntry, err error) error {
		if err != nil || entry.IsDir() {
			return err
		}
		name, err := filepath.Rel(root, path)
		if err != nil {
			return err
		}
		data, err := os.ReadFile(path)
		if err != nil {
			return err
		}
		writer, err := archive.CreateHeader(&zip.FileHeader{Name: filepath.ToSlash(name), Method: zip.Deflate, Modified: fixed})
		if err != nil {
			return err
		}
		_, err = writer.Write(data)
		return err
	})
	if err == nil {
		err = archive.Close()
	}
	if err != nil {
		os.Stderr.WriteString(err.Error() + "\n")
		os.Exit(1)
	}
}
