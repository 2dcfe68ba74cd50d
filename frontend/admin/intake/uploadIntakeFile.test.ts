import { describe, expect, it } from "vitest";
import { mediaTypeOf, multipartProgress, PART_SIZE, statusTag, storedRow } from "./intakeRows";
import { type IntakeTransport, type RowChange, uploadIntakeFile } from "./uploadIntakeFile";

const MiB = 1024 * 1024;

/** A file of any size that holds no bytes: the upload only slices it. */
class SizedFile extends Blob {
  readonly slices: { start: number; end: number; type: string }[] = [];
  constructor(
    readonly name: string,
    private readonly length: number,
    type = "",
  ) {
    super([], { type });
  }
  override get size() {
    return this.length;
  }
  override slice(start = 0, end = this.length, type = ""): Blob {
    this.slices.push({ start, end, type });
    return new Blob([], { type });
  }
}

interface Call {
  path: string;
  body?: Record<string, unknown>;
  fields?: Record<string, string>;
}

/** A server that answers every request, except the parts listed in `failParts`. */
function fakeServer(failParts: number[] = []) {
  const calls: Call[] = [];
  const changes: RowChange[] = [];
  const transport: IntakeTransport = {
    async sendForm(path, form, onProgress) {
      const fields = Object.fromEntries(
        [...form.entries()].filter(([, value]) => typeof value === "string") as [string, string][],
      );
      calls.push({ path, fields });
      onProgress(50);
      const part = Number(fields.partNumber);
      if (failParts.includes(part)) throw new Error(`Server error 400: part ${part}`);
      onProgress(100);
      return path === "api/intakeUploadPart" ? { part: { n: part } } : {};
    },
    async sendJson<T>(path: string, body: object) {
      calls.push({ path, body: body as Record<string, unknown> });
      return (path === "api/intakeUploadStart" ? { key: "k", uploadId: "u", intake_id: "i" } : {}) as T;
    },
  };
  return { calls, changes, transport, change: (row: RowChange) => changes.push(row) };
}

describe("uploading an intake file", () => {
  it("sends a file just under 64 MiB in one request, and one of 64 MiB in exactly 4 parts", async () => {
    const small = fakeServer();
    await uploadIntakeFile(new SizedFile("a.bin", 64 * MiB - 1), small.transport, small.change);
    expect(small.calls.map((call) => call.path)).toEqual(["api/intakeUpload"]);
    expect(small.changes.at(-1)).toEqual({ status: "uploaded", progress: 100 });

    const big = fakeServer();
    await uploadIntakeFile(new SizedFile("b.bin", 64 * MiB), big.transport, big.change);
    expect(big.calls.filter((call) => call.path === "api/intakeUploadPart")).toHaveLength(4);
  });

  it("sends 100 MiB in 7 parts of 16 MiB, the last 4 MiB, with the receipts in order; 100 % only after completion", async () => {
    const server = fakeServer();
    const file = new SizedFile("Ledger.QBO", 100 * MiB);
    await uploadIntakeFile(file, server.transport, server.change);
    expect(file.slices.map((slice) => slice.end - slice.start)).toEqual([
      ...Array(6).fill(PART_SIZE),
      4 * MiB,
    ]);
    expect(server.calls[0]).toEqual({
      path: "api/intakeUploadStart",
      body: { filename: "Ledger.QBO", contentType: "application/vnd.intuit.qbo", size: 100 * MiB },
    });
    expect(server.calls.slice(1, 8).map((call) => call.fields?.partNumber)).toEqual([
      "1",
      "2",
      "3",
      "4",
      "5",
      "6",
      "7",
    ]);
    const complete = server.calls.at(-1);
    expect(complete?.path).toBe("api/intakeUploadComplete");
    expect(complete?.body?.parts).toEqual([1, 2, 3, 4, 5, 6, 7].map((n) => ({ n })));
    const progress = server.changes.map((change) => change.progress).filter((value) => value !== undefined);
    expect(progress.slice(0, -1).every((value) => (value ?? 0) <= 99)).toBe(true);
    expect(server.changes.at(-1)).toEqual({ status: "uploaded", progress: 100 });
  });

  it("aborts once with the failing part's error, and fails with it", async () => {
    const server = fakeServer([3]);
    const upload = uploadIntakeFile(
      new SizedFile("c.csv", 70 * MiB, "text/csv"),
      server.transport,
      server.change,
    );
    await expect(upload).rejects.toThrow("Server error 400: part 3");
    const aborts = server.calls.filter((call) => call.path === "api/intakeUploadAbort");
    expect(aborts).toEqual([
      {
        path: "api/intakeUploadAbort",
        body: { intake_id: "i", key: "k", uploadId: "u", error: "Server error 400: part 3" },
      },
    ]);
    expect(server.calls.some((call) => call.path === "api/intakeUploadComplete")).toBe(false);
  });
});

describe("intake rows", () => {
  it("reads a stored file without status or source as Uploaded from DesktopApp", () => {
    expect(storedRow({ _id: "x", intake_name: "a.csv", intake_size: 5 })).toMatchObject({
      id: "x",
      status: "Uploaded",
      source: "DesktopApp",
      progress: null,
    });
  });

  it.each([
    ["waiting", "Waiting", "gray"],
    ["uploading", "Uploading", "blue"],
    ["Ready", "Ready", "green"],
    ["failed", "Failed", "red"],
    ["Archived", "Archived", undefined],
    ["", "—", undefined],
  ])("status %j reads %s", (status, label, tone) => expect(statusTag(status)).toEqual({ label, tone }));

  it.each([
    ["Ledger.QBO", "application/vnd.intuit.qbo"],
    ["db.accdb", "application/msaccess"],
    ["noextension", "application/octet-stream"],
    ["archive.tar.gz", "application/octet-stream"],
  ])("%s is %s", (name, type) => expect(mediaTypeOf(name)).toBe(type));

  it("holds multipart progress between 0 and 99", () => {
    expect(multipartProgress(6, 100, 7)).toBe(99);
    expect(multipartProgress(0, 0, 7)).toBe(0);
    expect(multipartProgress(3, 50, 7)).toBe(50);
  });
});
