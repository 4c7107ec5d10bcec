// The record rules the whole report rests on.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "report/report_records.h"

TEST(ReportRecords, MovesWithoutTextAddNoTrailingBlanks)
{
    RecordWriter w;
    put_text(w, "12");
    put_skip(w, 4);
    put_column(w, 30);
    record_break(w);          // passed-over positions are not part of the record
    put_text(w, "a");
    put_skip(w, 4);
    put_text(w, " ");         // a written blank is
    record_break(w);
    record_break(w);          // an empty record
    put_free_format_line(w);
    put_free_format_line(w, "NODE");
    EXPECT_EQ(w.output, "12\r\na     \r\n\r\n \r\n NODE\r\n");
}

TEST(ReportRecords, ColumnsPadToTheirPosition)
{
    RecordWriter w;
    put_column(w, 1);
    put_text(w, "Direction");
    put_column(w, 10);        // directly after a field that fills 1..9
    put_text(w, "Value");
    put_column(w, 26);
    put_text(w, "Time");
    record_break(w);
    EXPECT_EQ(w.output, "DirectionValue           Time\r\n");
}

TEST(ReportRecords, FieldThatRunsPastTheNextColumnIsKeptWholeAndApart)
{
    RecordWriter w;
    put_column(w, 10);
    put_text(w, "1234567890  1234567890");  // ends at position 31
    put_column(w, 27);
    put_text(w, "5.");
    record_break(w);
    EXPECT_EQ(w.output, "         1234567890  1234567890 5.\r\n");
}

// A record far longer than the output's first buffer (a list of attaining
// nodes can hold a million numbers), then records past the flush size: the
// file gets every byte in order, and what is not flushed stays in output.
TEST(ReportRecords, LongRecordsAndFlushesKeepEveryByte)
{
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    RecordWriter w;
    w.file = file;
    std::string expected;
    for (int32_t n = 1; n <= 300000; ++n) {
        put_integer_form(w, n, 8);
        expected += std::string(8 - std::to_string(n).size(), ' ') + std::to_string(n);
    }
    record_break(w);
    expected += "\r\n";
    for (int i = 0; i < 200000; ++i) {
        put_column(w, 3);
        put_number_text(w, 0.5f * float(i));
        record_break(w);
        // Halves up to 99999.5 are exact and fixed: "7." and "7.5".
        expected += "  " + std::to_string(i / 2) + (i % 2 ? ".5" : ".") + "\r\n";
    }
    put_text(w, "open");
    flush_records(w);
    EXPECT_EQ(w.output, "open") << "the current record stays";
    EXPECT_EQ(w.error_number, 0);

    std::string written(expected.size() + 1, '\0');
    std::rewind(file);
    written.resize(std::fread(written.data(), 1, written.size(), file));
    std::fclose(file);
    EXPECT_EQ(written.size(), expected.size());
    EXPECT_TRUE(written == expected) << "the file differs from the records written";
}
