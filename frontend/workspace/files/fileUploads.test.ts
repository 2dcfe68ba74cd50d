import { describe, expect, it, vi } from "vitest";
import { refusalMessage } from "../../foundation/useDropRefusalToasts";
import { isFileDrag } from "./fileDropRouting";
import {
  addFileForm,
  pickedFileName,
  pickedFileType,
  readPickedFiles,
  uploadFiles,
  withUploadedFiles,
} from "./fileUploads";

describe("picked files", () => {
  it.each([
    ["/home/me/Scans/invoice.PDF", "invoice.PDF", "application/pdf"],
    ["C:\\Users\\me\\photo.jpeg", "photo.jpeg", "image/jpeg"],
    ["/tmp/logo.png", "logo.png", "image/png"],
    ["/tmp/a.JPG", "a.JPG", "image/jpeg"],
    ["/tmp/notes.txt", "notes.txt", "application/octet-stream"],
    ["/tmp/archive", "archive", "application/octet-stream"],
    ["/tmp/folder/", "file", "application/octet-stream"],
  ])("%s is named %s and typed %s", (path, name, type) => {
    expect(pickedFileName(path)).toBe(name);
    expect(pickedFileType(pickedFileName(path))).toBe(type);
  });
});

describe("uploads", () => {
  const file = (name: string) => new File(["x"], name);

  it("sends one form per file, in parallel, and counts every upload down, also a failed one", async () => {
    const resolvers: ((answer: unknown) => void)[] = [];
    const rejecters: ((error: unknown) => void)[] = [];
    const postForm = vi.fn(
      () =>
        new Promise((resolve, reject) => {
          resolvers.push(resolve);
          rejecters.push(reject);
        }),
    );
    const events: string[] = [];
    const answers: unknown[] = [];
    const done = uploadFiles(
      postForm as never,
      [file("a.pdf"), file("b.png")],
      { entity: "order", documentId: "d1" },
      {
        onStart: () => events.push("start"),
        onEnd: () => events.push("end"),
        onAnswer: (answer) => answers.push(answer),
      },
    );
    expect(events).toEqual(["start", "start"]);
    expect(postForm).toHaveBeenCalledTimes(2);
    const form = postForm.mock.calls[0] as unknown as [string, FormData];
    expect(form[0]).toBe("api/addFile");
    expect([...form[1].keys()]).toEqual(["folder_entity", "folder_document_id", "file"]);
    expect(form[1].get("folder_document_id")).toBe("d1");
    expect((form[1].get("file") as File).name).toBe("a.pdf");
    rejecters[1]?.(new Error("refused"));
    resolvers[0]?.({ file_docs: [] });
    await done;
    expect(events).toEqual(["start", "start", "end", "end"]);
    expect(answers).toEqual([{ file_docs: [] }]);
  });

  it.each([
    ["no entity", { entity: null, documentId: "d" }, [new File(["x"], "a")]],
    ["no document", { entity: "order", documentId: "" }, [new File(["x"], "a")]],
    ["no files", { entity: "order", documentId: "d" }, []],
  ])("does nothing with %s", async (_name, target, files) => {
    const postForm = vi.fn();
    await uploadFiles(postForm as never, files, target, {
      onStart: vi.fn(),
      onEnd: vi.fn(),
      onAnswer: vi.fn(),
    });
    expect(postForm).not.toHaveBeenCalled();
  });

  it("keeps files an out-of-order answer does not know yet", () => {
    const newer = [{ _id: "c" }, { _id: "b" }, { _id: "a" }];
    expect(withUploadedFiles(newer, [{ _id: "b" }, { _id: "a" }])).toEqual([
      { _id: "c" },
      { _id: "b" },
      { _id: "a" },
    ]);
    expect(withUploadedFiles([{ _id: "a" }], [{ _id: "b" }, { _id: "a" }])).toEqual([
      { _id: "b" },
      { _id: "a" },
    ]);
  });

  it("names the file part after the file", () => {
    expect((addFileForm(file("x.bin"), { entity: "item", documentId: "9" }).get("file") as File).name).toBe(
      "x.bin",
    );
  });
});

describe("file drags", () => {
  it.each([
    [["Files"], false, false, true],
    [["text/uri-list"], false, false, false],
    [["text/uri-list"], true, false, true],
    [["text/uri-list", "Files"], true, true, false],
    [["text/plain"], true, false, false],
  ])(
    "types %o in the shell %o, started in the page %o: a file drag %o",
    (types, shell, pageDrag, expected) => {
      expect(isFileDrag(types, shell, pageDrag)).toBe(expected);
    },
  );
});

describe("picked files read", () => {
  it("reads the others when one cannot be read, and names that one with the reason", async () => {
    const read = vi.fn(async (path: string) => {
      if (path.endsWith("secret.pdf")) throw new Error("Permission denied (os error 13)");
      return new File(["x"], path.split("/").pop() ?? "");
    });
    const { files, unread } = await readPickedFiles(
      ["/home/me/a.pdf", "/root/secret.pdf", "/tmp/b.png"],
      read,
    );
    expect(files.map((file) => file.name)).toEqual(["a.pdf", "b.png"]);
    expect(unread).toEqual([{ name: "secret.pdf", reason: "Permission denied (os error 13)" }]);
    expect(refusalMessage(unread)).toBe("Not added: secret.pdf (Permission denied (os error 13))");
  });
});
